#pragma once
// The output files' header, trailer and indicant documents, composed by the document model, and the
// run's ticket switches: registered at start-up.
class HeaderTrailerDocumentsI;

// The program-wide instance.
HeaderTrailerDocumentsI& AppHeaderTrailerDocuments();
