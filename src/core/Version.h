#pragma once
// The product name and version that the program reports and writes into its output files.
namespace brevantis {
inline constexpr const char* productName = "Brevantis";
const char* productVersion();
} // namespace brevantis
