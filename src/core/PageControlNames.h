#pragma once
// The page controls: the page variables that the page-stream input takes as settings of the page
// (where a document starts and stops, the side, duplex, channel, trays, paper type, finishing, label,
// material, insertions, envelope, trash) rather than as data. The input reads them from the page
// tickets the program writes, from text annotations and from page commands, upper-casing each name
// as it reads it. A ticket that writes data under one of these names would give the data's value to
// the page's settings when the file is read back, so the ticket writers keep clear of them.
#include "core/StringC.h"

namespace page_controls {
inline constexpr char16_t const* kDocStart = u"DOCSTART";
inline constexpr char16_t const* kDocStop = u"DOCSTOP";
inline constexpr char16_t const* kFrontPage = u"FRONTPAGE";
inline constexpr char16_t const* kPageName = u"PAGENAME";
inline constexpr char16_t const* kPaperType = u"PAPERTYPE";
inline constexpr char16_t const* kLabel = u"LABEL";
inline constexpr char16_t const* kFinishing = u"FINISHING";
inline constexpr char16_t const* kTrayIn = u"TRAYIN";
inline constexpr char16_t const* kInTray = u"INTRAY";
inline constexpr char16_t const* kTrayOut = u"TRAYOUT";
inline constexpr char16_t const* kOutTray = u"OUTTRAY";
inline constexpr char16_t const* kChannel = u"CHANNEL";
inline constexpr char16_t const* kTrash = u"TRASH";
inline constexpr char16_t const* kDuplex = u"DUPLEX";
inline constexpr char16_t const* kMaterial = u"MATERIAL";
// Families: every name that begins so.
inline constexpr char16_t const* kInsertion = u"INSERTION";
inline constexpr char16_t const* kEnvelope = u"ENVELOPE";
} // namespace page_controls

// Whether a variable of this name, as the page-stream input holds it (its names are upper-cased as
// they are read), is a page control: one of the names above, or a name that begins with a family's.
bool IsPageControl(StringC const& heldName);
// Whether the page-stream input takes a variable written under this name as a page control once it
// has upper-cased the name as it reads it: "ınsertion1" with a dotless i is one, "İnsertion1" with a
// capital I with dot is not.
bool IsPageControlName(StringC const& name);
