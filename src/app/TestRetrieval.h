// Reading a whole test from the monitor into its device record, all or nothing: a failure
// part-way puts the record back as it was, so that no window shows or saves parts of two tests.
#pragma once

class TRadon;

// Reads the monitor's whole test, then its header once more: the records just read stand only
// while the monitor still holds as many. A test that a test data file could not hold as it is (a
// start before 12/30/1899, readings past 12/30/9999) or whose calibration factors give no
// concentration is refused as QMCRadonDataError.
// Any failure puts the device record back as it was and passes on (a protocol failure as
// QMCRadonDataError).
void RetrieveWholeTest(TRadon& monitor);
