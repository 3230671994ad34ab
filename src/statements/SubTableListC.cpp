// Loading, caching and weighing substitution-table files.
#include "statements/SubTableListC.h"

#include <fstream>

#include "core/BytestringC.h"
#include "core/MalformedText.h"
#include "core/SystemServices.h"
#include "statements/CalcLookupFunctions.h"
#include "statements/CalcRunSettings.h"

SubTableListC GlSubTableList;

namespace {

// Columns past this index have no bit of their own in the 64-bit weight.
constexpr int kWeightBits = 64;

using calc_lookup::stripBlanks;

bool isWildcardColumn(StringC const& column)
{
    return column.is_null() || column == u"*";
}

// One table line: the value before the first ";", then one key column per further field.
void parseLine(StringC const& line, bool resolveEntities, SubLine& out)
{
    int separator = line.find(u';');
    if (separator < 0)
        return; // a line without ";" has no value and no keys
    out.value = StringC(line.view().substr(0, static_cast<size_t>(separator)));
    stripBlanks(out.value);
    int start = separator + 1;
    for (;;) {
        int next = line.find(u';', start);
        int end = next < 0 ? line.length() : next;
        StringC column(line.view().substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
        if (resolveEntities)
            column.resolveEntitys();
        stripBlanks(column);
        out.columns.Add(column);
        if (next < 0)
            break;
        start = next + 1;
    }
}

} // namespace

std::int64_t SubLine::Wigth(ListT<StringC> const& keys) const
{
    std::int64_t weight = 0;
    for (int i = 0; i < columns.count() && i < keys.count(); ++i) {
        if (keys[i].is_null() || isWildcardColumn(columns[i]))
            continue;
        if (columns[i] != keys[i])
            return kNoFit;
        if (i < kWeightBits)
            weight |= static_cast<std::int64_t>(std::uint64_t{1} << i);
    }
    return weight;
}

void SubTableListC::reset()
{
    Flush();
    directories_.Flush();
    directoriesBuilt_ = false;
}

void SubTableListC::buildDirectoryList()
{
    CalcRunSettings settings = currentCalcRunSettings();
    ListT<StringC> all(4);
    all.Add(GetCurrentWorkingPath());
    if (settings.iniPath.is_used())
        all.Add(settings.iniPath);
    for (StringC const& path : settings.searchPaths)
        all.Add(path);
    for (int i = 0; i < all.count(); ++i) {
        bool seen = false;
        for (int j = 0; j < directories_.count() && !seen; ++j)
            seen = directories_[j] == all[i];
        if (!seen)
            directories_.Add(all[i]);
    }
    directoriesBuilt_ = true;
}

int SubTableListC::findCached(StringC const& path) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].path == path)
            return i;
    return -1;
}

int SubTableListC::revalidate(int index)
{
    SubTable const& table = (*this)[index];
    if (FileLastWriteTime(table.path) == table.writeTime && FileSize(table.path) == table.size)
        return index;
    StringC path = table.path;
    RemoveEntry(index);
    return load(path);
}

int SubTableListC::load(StringC const& path)
{
    BytestringC localName = path.to_local();
    std::ifstream in(localName.c_str(), std::ios::in | std::ios::binary);
    if (!in.is_open())
        return -1;
    bool resolveEntities = currentCalcRunSettings().resolveEntities;
    SubTable& table = AddNew();
    table.path = path;
    table.writeTime = FileLastWriteTime(path);
    table.size = FileSize(path);

    // One byte string for the whole file: a byte-order mark on the first line sets its code page,
    // which then decides how every later line is read.
    BytestringC bytes;
    StringC line;
    long long lineNumber = 0;
    bool malformedReported = false;
    while (bytes.read_line(in)) {
        ++lineNumber;
        bool replaced = false;
        line.from_Bytestring(bytes, replaced);
        if (replaced)
            ReportMalformedUtf8(malformedReported, path, lineNumber);
        line.remove_all(u'\r');
        line.killControlCharWithoutTab();
        stripBlanks(line);
        if (line.is_null())
            continue;
        parseLine(line, resolveEntities, table.lines.AddNew());
    }
    return count() - 1;
}

int SubTableListC::ReadSubTableFile(StringC const& name)
{
    if (name.contains(Sep)) {
        int cached = findCached(name);
        if (cached >= 0)
            return revalidate(cached);
        return FileExists(name) ? load(name) : -1;
    }
    if (!directoriesBuilt_)
        buildDirectoryList();
    for (int i = 0; i < directories_.count(); ++i) {
        StringC candidate = directories_[i] + name;
        int cached = findCached(candidate);
        if (cached >= 0)
            return revalidate(cached);
        if (FileExists(candidate))
            return load(candidate);
    }
    return -1;
}
