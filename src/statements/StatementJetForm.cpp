// The JetForm-style text of statements, lists, position lists and groups ("^field", "^global",
// "^subposition", "^group" command lines), the joined value text of a list, and its diagnostic
// listing.
#include <cstdio>

#include "core/BytestringC.h"
#include "statements/GroupsType.h"
#include "statements/JFStatementList.h"

namespace {

void appendCommand(StringC& out, char16_t const* command, StringC const& name)
{
    out += command;
    out += name;
    out += u'\n';
}

bool isTrailingNettoUnit(char16_t c)
{
    return c == u' ' || c == u'~';
}

// One value as the joined value text takes it; false when the value is left out.
bool nettoItem(StringC const& value, StringC& item)
{
    item = value;
    int end = item.length();
    while (end > 0 && (item[end - 1] == u' ' || item[end - 1] == u'\n'))
        --end;
    item.remove(end, item.length() - end);
    if (item.startsWith(u" ") && !item.contains(u'\n')) {
        int start = 0;
        while (start < item.length() && item[start] == u' ')
            ++start;
        item.remove(0, start);
    }
    if (item.startsWith(u"^") || item == u"X")
        return false;
    item.replace_all(u'\n', u'~');
    item.replace_all(u'\r', u'~');
    end = item.length();
    while (end > 0 && isTrailingNettoUnit(item[end - 1]))
        --end;
    item.remove(end, item.length() - end);
    return true;
}

} // namespace

// --- JetForm-style text ---

void JFStatement::appendJetForm(StringC& out) const
{
    if (type == jfField)
        appendCommand(out, u"^field ", name);
    else if (type == jfGlobal && active != 0)
        appendCommand(out, u"^global ", name);
    else
        return;
    out += value;
    out += u'\n';
}

StringC JFStatement::ToJetForm() const
{
    StringC out;
    appendJetForm(out);
    return out;
}

void JFStatementList::appendJetForm(StringC& out) const
{
    if (name.is_used())
        appendCommand(out, u"^subposition ", name);
    for (int i = 0; i < Size(); ++i)
        statements[i].appendJetForm(out);
    for (int i = 0; i < positions.Size(); ++i)
        positions[i].appendJetForm(out);
    if (name.is_used())
        out += u"^endsubposition\n";
}

StringC JFStatementList::ToJetForm() const
{
    StringC out;
    appendJetForm(out);
    return out;
}

void PositionsType::appendJetForm(StringC& out) const
{
    if (name.is_used())
        appendCommand(out, u"^group ", name);
    for (int i = 0; i < Size(); ++i)
        (*entries)[i].appendJetForm(out);
    if (name.is_used())
        out += u"^endgroup\n";
}

StringC PositionsType::ToJetForm() const
{
    StringC out;
    appendJetForm(out);
    return out;
}

StringC GroupsType::ToJetForm() const
{
    StringC out;
    for (int i = 0; i < count(); ++i)
        (*this)[i].appendJetForm(out);
    return out;
}

// --- joined value text and listing ---

void JFStatementList::appendNettoFields(StringC& out) const
{
    bool first = true;
    StringC item;
    for (int i = 0; i < Size(); ++i) {
        JFStatement const& s = statements[i];
        bool usable = s.type == jfField || (s.type == jfGlobal && s.active == 1);
        if (!usable || s.value.is_null() || !nettoItem(s.value, item))
            continue;
        if (!first)
            out += u'~';
        out += item;
        first = false;
    }
    for (int i = 0; i < positions.Size(); ++i) {
        out += u'~';
        positions[i].appendNettoFields(out);
    }
}

StringC JFStatementList::GetAllNettoFields() const
{
    StringC out;
    appendNettoFields(out);
    return out;
}

void JFStatementList::PrintOut(int indent) const
{
    StringC listing;
    for (int i = 0; i < Size(); ++i) {
        listing += StringC(u' ', indent < 0 ? 0 : indent);
        listing += statements[i].name;
        listing += u" \"";
        StringC value(statements[i].value);
        listing += value.replace_all(u'\n', u'~');
        listing += u"\"\n";
    }
    BytestringC bytes = listing.to_local();
    std::fwrite(bytes.c_str(), 1, static_cast<size_t>(bytes.length()), stdout);
}
