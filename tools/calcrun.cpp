// calcrun: compiles the Calc lines of a file and runs them against a document's data, printing the
// fields afterwards; for checking CALC blocks of a TCI file without a whole run.
//
//   calcrun CALCFILE [DATAFILE]     run the lines, print the data
//   calcrun -keywords               list the keywords and whether this build provides them
//
// CALCFILE: one Calc assignment per line; empty lines, comments ("*", "#") and block braces ("NAME {"
// and "}") are skipped. A line that does not compile ends the program with -105 and the compiler's
// message, as in a run. DATAFILE: JetForm-style statements, "^field NAME" or "^global NAME" each
// followed by its value line; other lines are ignored. Files are read as UTF-8 (Latin-1 where they
// are not UTF-8); the result is written in the same form, in UTF-8.
#include <fstream>
#include <iostream>
#include <string>

#include "app/CalcAddressFunction.h"
#include "config/FLDCalc.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/StringC.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcKeywords.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "xfa/charts/BuildChartTable.h"

namespace {

StringC decodeLine(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    try {
        return StringC::fromUtf8String(line);
    } catch (std::exception const&) {
        return StringC(line); // one character per byte
    }
}

// Values may hold a lone surrogate (DECODEBASE64 of UTF-16 bytes): it is printed as U+FFFD.
std::string encode(StringC const& text)
{
    BytestringC bytes;
    bytes.encodeUTF8Replacing(text, false);
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

bool isSkipped(StringC line)
{
    line.trim();
    return line.is_null() || line[0] == u'*' || line[0] == u'#' || line[0] == u'}' ||
           line[line.length() - 1] == u'{';
}

bool readCalcFile(char const* path, FLDCalcListType& block)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "calcrun: cannot open " << path << "\n";
        return false;
    }
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        StringC line = decodeLine(raw);
        if (isSkipped(line))
            continue;
        block.Read(line, StringC::fromUtf8String(std::string(path) + "(" + std::to_string(number) + ")"));
    }
    return true;
}

bool readDataFile(char const* path, JFStatementList& fields, JFStatementList& globals)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "calcrun: cannot open " << path << "\n";
        return false;
    }
    std::string raw;
    while (std::getline(in, raw)) {
        StringC line = decodeLine(raw);
        bool isField = line.startsWith("^field ");
        bool isGlobal = line.startsWith("^global ");
        if (!isField && !isGlobal)
            continue;
        StringC name(line.view().substr(isField ? 7 : 8));
        name.trim().to_upper();
        std::string value;
        std::getline(in, value);
        if (isField)
            fields.AddVarAsFIELD(name, decodeLine(value));
        else
            globals.AddVarAsGLOBAL(name, decodeLine(value));
    }
    return true;
}

void printStatements(JFStatementList const& list, char const* tag)
{
    for (int i = 0; i < list.Size(); ++i)
        if (list[i].isData())
            std::cout << tag << encode(list[i].name) << '\n' << encode(list[i].value) << '\n';
}

int listKeywords()
{
    for (CalcKeyword const& keyword : calcKeywords()) {
        bool available = CalcFunctionTable::isAvailable(keyword.code);
        std::cout << encode(StringC(keyword.name)) << '\t' << keyword.code << '\t'
                  << (available ? "available" : "waiting") << '\n';
    }
    return 0;
}

int usage()
{
    std::cerr << "usage: calcrun CALCFILE [DATAFILE]\n       calcrun -keywords\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // ADDRESS reads the RDI settings file ("rdi.ini") of the working directory on its first use.
    registerCalcAddressFunction();
    registerCalcChartTableFunction();
    if (argc == 2 && std::string(argv[1]) == "-keywords")
        return listKeywords();
    if (argc < 2 || argc > 3)
        return usage();

    SysLog.setPlatformLanguage();
    FLDCalcListType block;
    JFStatementList fields;
    JFStatementList globals;
    if (!readCalcFile(argv[1], block))
        return 1;
    if (argc == 3 && !readDataFile(argv[2], fields, globals))
        return 1;

    JFStatementListReferenceList scopes;
    scopes.AddAsRefernce(StringC(u"LOCAL"), &fields, false);
    scopes.AddAsRefernce(StringC(u"GLOBAL"), &globals, true);
    block.Process(scopes);

    printStatements(globals, "^global ");
    printStatements(fields, "^field ");
    return 0;
}
