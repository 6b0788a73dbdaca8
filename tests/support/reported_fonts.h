// The font families that the system reports for a device context, to compare with what the font
// lists show: one entry for each character set of a family, in the enumeration's order.
#pragma once

#include <windows.h>

#include <vector>

#include "cl_string.h"

struct ReportedFamily {
    AnsiString name;
    BYTE charSet;
    BYTE pitchAndFamily;
    DWORD fontType;
};

inline int CALLBACK CollectReportedFamily(const LOGFONTA* font, const TEXTMETRICA* metric,
                                          DWORD fontType, LPARAM data) {
    reinterpret_cast<std::vector<ReportedFamily>*>(data)->push_back(
        {font->lfFaceName, font->lfCharSet, metric->tmPitchAndFamily, fontType});
    return 1;
}

inline std::vector<ReportedFamily> ReportedFamilies(HDC dc) {
    std::vector<ReportedFamily> families;
    EnumFontFamiliesA(dc, nullptr, reinterpret_cast<FONTENUMPROCA>(&CollectReportedFamily),
                      reinterpret_cast<LPARAM>(&families));
    return families;
}

inline std::vector<ReportedFamily> ScreenFamilies() {
    HDC dc = GetDC(nullptr);
    std::vector<ReportedFamily> families = ReportedFamilies(dc);
    ReleaseDC(nullptr, dc);
    return families;
}
