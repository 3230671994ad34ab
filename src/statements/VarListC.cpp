// The variable list and the reading and writing of variable files.
#include "statements/VarListC.h"

#include <string>

#include "core/BytestringC.h"
#include "core/OutputFileC.h"
#include "statements/CalcRunSettings.h"
#include "statements/JFFile.h"
#include "statements/JFStatement.h"

namespace {

// The first blank-separated word of a trimmed, upper-cased text.
StringC firstWord(StringC text)
{
    text.trim().to_upper();
    int blank = text.find(u' ');
    if (blank >= 0)
        text.remove(blank, text.length() - blank);
    return text;
}

} // namespace

int VarListC::findLast(StringC const& key) const
{
    for (int i = vars.count() - 1; i >= 0; --i)
        if (vars[i].name == key)
            return i;
    return -1;
}

StringC VarListC::GetVar(StringC const& name) const
{
    StringC key = firstWord(name);
    if (key.startsWith(u"$"))
        key.remove(0, 1);
    int at = findLast(key);
    return at < 0 ? StringC() : vars[at].value;
}

void VarListC::SetVar(StringC const& name, StringC const& value)
{
    StringC key = name;
    key.to_upper();
    StringC resolved = value.startsWith(u"$") ? GetVar(value) : value;
    int at = findLast(key);
    if (at >= 0)
        vars[at].value = resolved;
    else
        vars.Add(VarC(name, resolved));
}

void VarListC::DelVar(StringC const& name)
{
    StringC key = name;
    key.to_upper();
    int at = findLast(key);
    if (at >= 0)
        vars.RemoveEntry(at);
}

void VarListC::ReadVarsFromFile(StringC const& fileName)
{
    if (fileName.is_null())
        return;
    bool resolveEntities = currentCalcRunSettings().resolveEntities;
    JFFile file(fileName, JFFile::Settings{.resolveEntities = resolveEntities});
    if (!file.is_open())
        return; // a missing variable file simply holds no variables yet
    BytestringC bytes;
    // The reader answers kind 0 both for commands that carry nothing and at the end of the file;
    // once the stream is exhausted, a second empty answer in a row shows that no command line is
    // left waiting either.
    int emptyAtEnd = 0;
    while (emptyAtEnd < 2) {
        JFStatement command = file.GetNextJFCommand(bytes);
        if (command.type == jfNone && !file.good()) {
            ++emptyAtEnd;
            continue;
        }
        emptyAtEnd = 0;
        if (!command.isData() || command.name.is_null() || command.value.is_null())
            continue;
        if (resolveEntities)
            command.value.resolveEntitys();
        SetVar(command.name, command.value);
    }
}

StringC VarListC::ToVarFileText() const
{
    StringC text;
    for (int i = 0; i < vars.count(); ++i) {
        VarC const& var = vars[i];
        if (var.value.is_null())
            continue;
        if (text.is_used())
            text.append(u'\n');
        text.append(u"^field ");
        text.append(var.name);
        text.append(u'\n');
        text.append(var.value);
    }
    return text;
}

bool VarListC::WriteVarsToFile(StringC const& fileName) const
{
    if (fileName.is_null())
        return true; // nothing was asked to be written
    BytestringC content;
    content.encodeUTF8Replacing(ToVarFileText(), /*bom=*/true);
    BytestringC localName(fileName);
    OutputFileC out(std::string(localName.c_str(), static_cast<std::size_t>(localName.length())));
    if (!out.isOpen())
        return false;
    out.write(content.c_str(), static_cast<std::size_t>(content.length()));
    return out.commit();
}
