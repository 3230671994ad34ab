#pragma once
// Installs the readers of XML page-selection jobs, XTF ticket jobs, JSON, XML and the line-based
// data streams (CSV, caret statements, fixed-column records) in the input dispatch.
void registerJobAndDataInputs();
