#pragma once
// The Base64 PDF of one document at a time: print containers and archive files build a document's
// PDF in memory into it. One buffer serves the whole run, so its capacity is reused from document
// to document instead of being allocated for each.
class BytestringC;

BytestringC& DocumentPDFBuffer();
