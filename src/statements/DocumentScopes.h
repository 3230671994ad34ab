#pragma once
// The prefixes of the standard variable scopes of a document, written without their trailing point:
// "GLOBAL.NAME" and "$global.NAME" address the document's globals, "LOCAL.NAME" and "$record.NAME" its
// fields, "$job.NAME" the job data.
inline constexpr char16_t const* xGLOBALs = u"GLOBAL";
inline constexpr char16_t const* xLOCALs = u"LOCAL";
inline constexpr char16_t const* DGLOBALDOTs = u"$global";
inline constexpr char16_t const* DRECORDDOTs = u"$record";
inline constexpr char16_t const* DJOBs = u"$job";
// The prefixes under which a work item's DATABIND entry is reached while the work item is built.
inline constexpr char16_t const* WIDATABINDs = u"WIDATABIND";
inline constexpr char16_t const* DWIDATABINDs = u"$widatabind";
