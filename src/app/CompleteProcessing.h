#pragma once
// The completion of the job, once, after the last input file: the parked documents and the
// post-processor's documents are finished, the source copy is closed, the document count is logged,
// and the output files are completed and sent out (the steps of other subsystems run through
// RunServices).
void CompleteProcessing();
