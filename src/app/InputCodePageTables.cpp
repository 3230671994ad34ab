// Pure data: the rows of the two code-page tables, and the one look-up over them.
#include "app/InputCodePageTables.h"

// Caret-statement input: the code-page numbers of JetForm data streams.
const CodePageTransformationRow JF_CodePage_Transformation[] = {
    {u"0", u"cp1051"},  {u"2", u"cp850"},   {u"5", u"cp1252"},  {u"7", u"decsuppl"}, {u"10", u"shiftjis"},
    {u"20", u"cp949"},  {u"30", u"big5"},   {u"36", u"gbk"},    {u"37", u"cp950"},   {u"60", u"cp1250"},
    {u"61", u"cp1251"}, {u"62", u"cp1252"}, {u"63", u"cp1253"}, {u"64", u"cp1254"},  {u"65", u"cp1255"},
    {u"67", u"cp1257"}, {u"68", u"cp1258"}, {u"86", u"cp866"},  {u"108", u"utf8"},   {u"", u""},
};

// SAP RDI input: the SAP code pages. 1150 stands in two rows; the first, ISO 8859-1, is the one SAP
// systems mean, and 8734 is listed twice.
const CodePageTransformationRow RDI_CodePage_Transformation[] = {
    {u"1100", u"iso_8859_1"},  {u"1106", u"iso_8859_1"},
    {u"1116", u"iso_8859_1"},  {u"1117", u"iso_8859_1"},
    {u"1124", u"iso_8859_1"},  {u"1130", u"iso_8859_1"},
    {u"1133", u"iso_8859_1"},  {u"1138", u"iso_8859_1"},
    {u"1140", u"iso_8859_1"},  {u"1148", u"iso_8859_1"},
    {u"1150", u"iso_8859_1"},  {u"1161", u"iso_8859_1"},
    {u"6110", u"iso_8859_1"},  {u"6112", u"iso_8859_1"},
    {u"6113", u"iso_8859_1"},  {u"6114", u"iso_8859_1"},
    {u"6115", u"iso_8859_1"},  {u"6116", u"iso_8859_1"},
    {u"6117", u"iso_8859_1"},  {u"1101", u"iso_646"},
    {u"1105", u"iso_646"},     {u"1122", u"iso_646"},
    {u"2010", u"iso_646"},     {u"4001", u"iso_646"},
    {u"4002", u"iso_646"},     {u"4004", u"iso_646"},
    {u"4010", u"iso_646"},     {u"1103", u"cp850"},
    {u"1123", u"cp850"},       {u"1125", u"cp850"},
    {u"1128", u"cp850"},       {u"1137", u"cp850"},
    {u"1139", u"cp850"},       {u"1141", u"cp850"},
    {u"1147", u"cp850"},       {u"1150", u"cp850"},
    {u"1162", u"cp850"},       {u"1126", u"cp1051"},
    {u"1129", u"cp1051"},      {u"2103", u"cp1051"},
    {u"2108", u"cp1051"},      {u"1142", u"cp437"},
    {u"1160", u"cp1252"},      {u"1400", u"iso_8859_2"},
    {u"1401", u"iso_8859_2"},  {u"1402", u"iso_8859_2"},
    {u"1406", u"iso_8859_2"},  {u"1416", u"iso_8859_2"},
    {u"1417", u"iso_8859_2"},  {u"6120", u"iso_8859_2"},
    {u"6122", u"iso_8859_2"},  {u"6123", u"iso_8859_2"},
    {u"6124", u"iso_8859_2"},  {u"6125", u"iso_8859_2"},
    {u"6126", u"iso_8859_2"},  {u"6127", u"iso_8859_2"},
    {u"1403", u"cp852"},       {u"1404", u"cp1250"},
    {u"1405", u"cp1250"},      {u"1500", u"iso_8859_5"},
    {u"1501", u"iso_8859_5"},  {u"1502", u"iso_8859_5"},
    {u"1517", u"iso_8859_5"},  {u"1503", u"cp866"},
    {u"1504", u"cp1251"},      {u"1505", u"cp1251"},
    {u"1513", u"cp855"},       {u"1600", u"iso_8859_3"},
    {u"1601", u"iso_8859_3"},  {u"1602", u"iso_8859_3"},
    {u"6132", u"iso_8859_3"},  {u"6136", u"iso_8859_3"},
    {u"6137", u"iso_8859_3"},  {u"1603", u"cp857"},
    {u"1610", u"iso_8859_9"},  {u"1611", u"iso_8859_9"},
    {u"1612", u"iso_8859_9"},  {u"1613", u"iso_8859_9"},
    {u"1616", u"iso_8859_9"},  {u"1617", u"iso_8859_9"},
    {u"1634", u"iso_8859_9"},  {u"6190", u"iso_8859_9"},
    {u"6192", u"iso_8859_9"},  {u"6193", u"iso_8859_9"},
    {u"6194", u"iso_8859_9"},  {u"6195", u"iso_8859_9"},
    {u"6196", u"iso_8859_9"},  {u"6197", u"iso_8859_9"},
    {u"1614", u"cp1254"},      {u"1700", u"iso_8859_7"},
    {u"1701", u"iso_8859_7"},  {u"1702", u"iso_8859_7"},
    {u"1705", u"iso_8859_7"},  {u"1717", u"iso_8859_7"},
    {u"6170", u"iso_8859_7"},  {u"6172", u"iso_8859_7"},
    {u"6173", u"iso_8859_7"},  {u"6174", u"iso_8859_7"},
    {u"6175", u"iso_8859_7"},  {u"6176", u"iso_8859_7"},
    {u"6177", u"iso_8859_7"},  {u"1703", u"cp869"},
    {u"1704", u"cp1253"},      {u"1800", u"iso_8859_8"},
    {u"1801", u"iso_8859_8"},  {u"1802", u"iso_8859_8"},
    {u"1804", u"cp1255"},      {u"1900", u"iso_8859_4"},
    {u"1901", u"iso_8859_4"},  {u"1902", u"iso_8859_4"},
    {u"1917", u"iso_8859_4"},  {u"6142", u"iso_8859_4"},
    {u"6146", u"iso_8859_4"},  {u"6147", u"iso_8859_4"},
    {u"1904", u"cp1257"},      {u"4110", u"utf8"},
    {u"8604", u"cp874"},       {u"8700", u"iso_8859_6"},
    {u"8701", u"iso_8859_6"},  {u"8716", u"iso_8859_6"},
    {u"8734", u"iso_8859_6"},  {u"8734", u"iso_8859_6"},
    {u"8704", u"cp1256"},      {u"8000", u"windows-932"},
    {u"8300", u"windows-950"}, {u"8400", u"windows-936"},
    {u"8500", u"windows-949"}, {u"", u""},
};

// The table comes as a bare pointer without a length, so it must not be null and must end with the
// empty row. The number is compared as text, row by row. With the RDI table, "1150" meets its
// iso_8859_1 row first and returns there, so the cp850 row further down is never reached; moving
// one of these rows above the other would change the result. The two tables share no number: "62"
// gives cp1252 in the caret-statement table and nothing in the RDI table, so passing the wrong
// table shows up as an empty name.
StringC CodePageNameOf(const CodePageTransformationRow* table, const StringC& number)
{
    // The loop ends at the first row whose number begins with the zero character, before that row
    // is compared. New rows therefore have to go above the empty one: a row placed after it would
    // never be found, and without it the loop would run past the end of the array. Each row's
    // number pointer is dereferenced here, so the end has to be marked by an empty string and not
    // by a null pointer.
    for (const CodePageTransformationRow* row = table; row->number[0] != 0; ++row)
        if (number == row->number)
            return StringC(row->name);
    // Reached for a number in no row, such as "9999", and also for an empty number, since the
    // closing row is not compared. The caller cannot tell the two apart and should test for an
    // empty name before using it as a code page.
    return StringC();
}
