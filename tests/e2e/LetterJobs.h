#pragma once
// What the jobs over page streams of letters share: the control-file text that makes every
// document whose KIND is LETTER a LETTER, the ini file of such a job, and the print files a run left beside
// its inputs.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "E2EJob.h"

namespace letter_jobs {

// The document recognition of the TCI file, followed by the job's own DOCDEF and WORKITEMs.
inline const std::string kRecognition = "DOCREC {\n"
                                        "  LETTER {\n"
                                        "    REC {\n"
                                        "      ISEQUALS(KIND, 'LETTER')\n"
                                        "    }\n"
                                        "  }\n"
                                        "}\n";
inline const char* const kIni = "JOBID {\n  FROM 1\n}\n";

// The PDF files in the job's folder but the `inputs`, with their paths.
inline std::vector<std::string> printedFiles(const E2EJob& job, const std::set<std::string>& inputs)
{
    std::vector<std::string> printed;
    for (const auto& entry : std::filesystem::directory_iterator(job.path()))
        if (entry.path().extension() == ".pdf" && !inputs.count(entry.path().filename().string()))
            printed.push_back(entry.path().string());
    return printed;
}

} // namespace letter_jobs
