#pragma once
// The document model's view of the loaded designs: template pages from the design registry, their
// occurrence limits, and the measuring of design subforms.
class DocumentDesignsI;

// The program-wide adapter; registered at start-up by registerRunServices.
DocumentDesignsI& AppDocumentDesigns();
