#include "SettingsFile.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "Radon.h"
#include "cl_forms.h"
#include "cl_number.h"
#include "cl_sys.h"

namespace {

const char* const PrintSection = "Print";

struct BoolKey {
    const char* name;
    bool TPrintSettings::*field;
};

// The reading order of the thirteen print flags.
const BoolKey ReadOrder[] = {
    {"PrintAtomosphericConditions", &TPrintSettings::PrintAtomosphericConditions},
    {"PrintWind", &TPrintSettings::PrintWind},
    {"PrintMonitorLocation", &TPrintSettings::PrintMonitorLocation},
    {"PrintStructureType", &TPrintSettings::PrintStructureType},
    {"PrintYearBuilt", &TPrintSettings::PrintYearBuilt},
    {"PrintSQFT", &TPrintSettings::PrintSQFT},
    {"PrintOverallAverage", &TPrintSettings::PrintOverallAverage},
    {"CreateCoverPage", &TPrintSettings::CreateCoverPage},
    {"PrintEPAAverage", &TPrintSettings::PrintEPAAverage},
    {"PrintRiskInformation", &TPrintSettings::PrintRiskInformation},
    {"PrintUnderstandingResults", &TPrintSettings::PrintUnderstandingResults},
    {"PrintSignatureOnFirstPage", &TPrintSettings::PrintSignatureOnFirstPage},
    {"DisplayDataOnChart", &TPrintSettings::DisplayDataOnChart},
};

// The writing order: the last two flags change places.
const BoolKey WriteOrder[] = {
    ReadOrder[0], ReadOrder[1], ReadOrder[2], ReadOrder[3], ReadOrder[4],
    ReadOrder[5], ReadOrder[6], ReadOrder[7], ReadOrder[8], ReadOrder[9],
    ReadOrder[10], ReadOrder[12], ReadOrder[11],
};

// Reads typed values as the settings file's own reads do, listing the values that are there
// but cannot be used.
class TPreferenceReader {
public:
    TPreferenceReader(TCustomIniFile& ini, TPrintSettingsFindings& findings)
        : ini_(ini), findings_(findings) {}

    bool Bool(const char* section, const char* key, bool fallback) {
        return Integer(section, key, fallback ? 1 : 0) != 0;
    }

    // A text that is no integer reads as the fallback, so it is one that a read with another
    // fallback does not give.
    int Integer(const char* section, const char* key, int fallback) {
        const int value = ini_.ReadInteger(section, key, fallback);
        if (value == fallback && ini_.ReadInteger(section, key, fallback + 1) != value)
            Unusable(section, key, ini_.ReadString(section, key, ""),
                     "is not a whole number; the default, " + IntToStr(fallback) + ", is used.");
        return value;
    }

    // `text` is the file's own text of the number.
    double Float(const char* section, const char* key, double fallback, AnsiString& text) {
        text = ini_.ReadString(section, key, "");
        double value = 0;
        if (TryStrToFloat(text, value)) return value;
        Unusable(section, key, text,
                 "is not a number; the default, " + FloatToStr(fallback) + ", is used.");
        return fallback;
    }

    // An empty value is no value: it reads as the default without a word.
    void Unusable(const char* section, const char* key, const AnsiString& text,
                  const AnsiString& instead) {
        if (!text.IsEmpty()) findings_.Unusable.push_back({section, key, text, instead});
    }

private:
    TCustomIniFile& ini_;
    TPrintSettingsFindings& findings_;
};

// The letter-head space is held as a 32-bit float: a number beyond its range does not convert.
// One below 0 is kept as it stands, while the report leaves no room for a letter head.
float ReadLetterHeadSpace(TPreferenceReader& reader, float fallback, AnsiString& text) {
    const double value = reader.Float("LetterHeadSpace", "Space", fallback, text);
    if (std::fabs(value) > FLT_MAX) {
        reader.Unusable("LetterHeadSpace", "Space", text,
                        "is beyond the range of a letter-head space; the default, " +
                            FloatToStr(fallback) + ", is used.");
        return fallback;
    }
    if (value < 0)
        reader.Unusable("LetterHeadSpace", "Space", text,
                        "is below 0; the report leaves no room for a letter head.");
    return static_cast<float>(value);
}

// The file's text where there is one, else the number as the file writes numbers.
void WriteNumber(TCustomIniFile& ini, const char* section, const char* key, double value,
                 const AnsiString& kept) {
    if (kept.IsEmpty()) ini.WriteFloat(section, key, value);
    else ini.WriteString(section, key, kept);
}

// A text longer than a key holds would reach the profile functions as no text at all.
void CheckStorable(const AnsiString& text, const char* what) {
    if (text.Length() > MaxSettingLength)
        throw EIniFileException(Format("The %s is longer than %d characters, more than the "
                                       "settings file holds",
                                       what, MaxSettingLength));
}

}  // namespace

AnsiString SettingsFileName() { return ChangeFileExt(Application->ExeName(), ".INI"); }

int ReadPort(TCustomIniFile& ini) { return ini.ReadInteger("ComPort", "Port", 1); }

void WritePort(TCustomIniFile& ini, int port) { ini.WriteInteger("ComPort", "Port", port); }

TPrintSettings ReadPrintSettings(TCustomIniFile& ini, TPrintSettingsFindings* findings) {
    TPrintSettingsFindings found;
    TPreferenceReader reader(ini, found);
    TPrintSettings s;
    s.InspectorName = ini.ReadString("Inspector", "Name", "");
    for (const BoolKey& key : ReadOrder)
        s.*key.field = reader.Bool(PrintSection, key.name, s.*key.field);
    s.DigitalSignature = ini.ReadString(PrintSection, "DigitalSignature", "");
    s.HeaderImage = ini.ReadString(PrintSection, "HeaderImage", "");
    s.LetterHeadSpace = ReadLetterHeadSpace(reader, s.LetterHeadSpace, found.LetterHeadSpaceText);
    s.ActionLevel = reader.Float("ActionLevel", "Level", s.ActionLevel, found.ActionLevelText);
    s.HeaderImageAlignment = reader.Integer(PrintSection, "HeaderImageAlignment", 1);
    s.PrintFactor = reader.Float(PrintSection, "PrintFactor", s.PrintFactor, found.PrintFactorText);
    if (findings) *findings = std::move(found);
    return s;
}

AnsiString UnusableSettingsText(const AnsiString& fileName,
                                const std::vector<TUnusableSetting>& unusable) {
    AnsiString text = "The settings file " + fileName + " holds values that the program cannot use:";
    for (const TUnusableSetting& u : unusable)
        text += "\nSection \"" + u.Section + "\", key \"" + u.Key + "\": \"" + u.Text + "\" " +
                u.Instead;
    return text;
}

void WritePrintSettings(TCustomIniFile& ini, const TPrintSettingsEntry& entry) {
    const double letterHeadSpace = StrToFloat(entry.LetterHeadSpaceText);
    const double actionLevel = StrToFloat(entry.ActionLevelText);
    const TPrintSettings& s = entry.Flags;
    CheckStorable(s.InspectorName, "inspector name");
    CheckStorable(s.DigitalSignature, "signature picture's path");
    CheckStorable(s.HeaderImage, "header picture's path");
    ini.WriteString("Inspector", "Name", s.InspectorName);
    WriteNumber(ini, "LetterHeadSpace", "Space", letterHeadSpace, entry.KeptLetterHeadSpace);
    WriteNumber(ini, "ActionLevel", "Level", actionLevel, entry.KeptActionLevel);
    for (const BoolKey& key : WriteOrder) ini.WriteBool(PrintSection, key.name, s.*key.field);
    ini.WriteString(PrintSection, "DigitalSignature", s.DigitalSignature);
    ini.WriteString(PrintSection, "HeaderImage", s.HeaderImage);
    ini.WriteInteger(PrintSection, "HeaderImageAlignment", s.HeaderImageAlignment);
    WriteNumber(ini, PrintSection, "PrintFactor", s.PrintFactor, entry.KeptPrintFactor);
}

void ReadPortSetting(TRadonMainForm*) {
    TIniFile ini(SettingsFileName());
    Monitor->SetPortA(static_cast<uint32_t>(ReadPort(ini)));
}

void WritePortSetting() {
    TIniFile ini(SettingsFileName());
    WritePort(ini, static_cast<int>(Monitor->Port()));
}
