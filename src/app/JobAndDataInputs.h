#pragma once
// Installs the readers of XML page-selection jobs, XTF ticket jobs, JSON and XML data streams in
// the input dispatch.
void registerJobAndDataInputs();
