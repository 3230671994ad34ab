#pragma once
// The name of the variable set that carries a document's or a file's descriptive variables in PDF
// metadata and XTF tickets.
inline constexpr char16_t const* MetaDataS = u"metaData";
