#pragma once
// Reading page tickets as a reader sees them, shared by the end-to-end jobs that judge them.
#include <cstddef>
#include <regex>
#include <string>
#include <vector>

// How often `what` stands in `text`, overlapping finds counted.
inline std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

// The ticket of a page: its kvPage values in order, as "name=value".
inline std::vector<std::string> ticketValues(const std::string& packet)
{
    static const std::regex value("<kvPage:([A-Za-z0-9_.-]+)>([^<]*)</kvPage:");
    std::vector<std::string> values;
    for (auto it = std::sregex_iterator(packet.begin(), packet.end(), value); it != std::sregex_iterator();
         ++it)
        values.push_back((*it)[1].str() + "=" + (*it)[2].str());
    return values;
}
