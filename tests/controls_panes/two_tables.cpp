// A library that only carries a version resource with two string tables.
extern "C" __declspec(dllexport) int PanesTwoTablesProbe() { return 0; }
