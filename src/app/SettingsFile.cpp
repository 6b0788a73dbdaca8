#include "SettingsFile.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "QuotedText.h"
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
class TSettingsReader {
public:
    TSettingsReader(TCustomIniFile& ini, std::vector<TUnusableSetting>& unusable)
        : ini_(ini), unusable_(unusable) {}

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
    double Number(const char* section, const char* key, double fallback, AnsiString& text) {
        text = ini_.ReadString(section, key, "");
        double value = 0;
        if (JudgeNumber(text, value) == TNumberFault::None) return value;
        return NoNumber(section, key, fallback, text);
    }

    double LetterHeadSpace(double fallback, AnsiString& text) {
        const char *section = "LetterHeadSpace", *key = "Space";
        text = ini_.ReadString(section, key, "");
        double value = 0;
        switch (JudgeLetterHeadSpace(text, value)) {
            case TNumberFault::None:
                return value;
            case TNumberFault::BelowZero:
                Unusable(section, key, text,
                         "is below 0; the report leaves no room for a letter head.");
                return value;
            case TNumberFault::BeyondRange:
                Unusable(section, key, text,
                         "is beyond the range of a letter-head space; the default, " +
                             FloatToStr(fallback) + ", is used.");
                return fallback;
            default:
                return NoNumber(section, key, fallback, text);
        }
    }

    // `text` is the file's own text of the alignment.
    int Alignment(int fallback, AnsiString& text) {
        const char* key = "HeaderImageAlignment";
        text = ini_.ReadString(PrintSection, key, "");
        const int value = Integer(PrintSection, key, fallback);
        if (value < 0 || value > 2)
            Unusable(PrintSection, key, text,
                     "is not 0, 1 or 2; the header picture is placed right.");
        return value;
    }

    // An empty value is no value: it reads as the default without a word.
    void Unusable(const char* section, const char* key, const AnsiString& text,
                  const AnsiString& instead) {
        if (!text.IsEmpty()) unusable_.push_back({section, key, text, instead});
    }

private:
    double NoNumber(const char* section, const char* key, double fallback,
                    const AnsiString& text) {
        Unusable(section, key, text,
                 "is not a number; the default, " + FloatToStr(fallback) + ", is used.");
        return fallback;
    }

    TCustomIniFile& ini_;
    std::vector<TUnusableSetting>& unusable_;
};

// The file's text where there is one that a key holds, else the program's own form of the value.
void WriteKept(TCustomIniFile& ini, const char* section, const char* key, const AnsiString& kept,
               const AnsiString& ownForm) {
    // Longer, the text would reach the file as another one or none: the profile functions pass
    // at most 32767 characters with the closing zero.
    const bool storable = !kept.IsEmpty() && kept.Length() <= MaxSettingLength;
    ini.WriteString(section, key, storable ? kept : ownForm);
}

// The number's text as entered, converted: the program's own form of what it holds.
AnsiString EnteredNumberText(const AnsiString& entered) {
    return NumberText(static_cast<double>(StrToFloat(entered)));
}

// A text longer than a key holds would reach the profile functions as no text at all.
void CheckStorable(const AnsiString& text, const char* what) {
    if (text.Length() > MaxSettingLength)
        throw EIniFileException(Format("The %s is longer than %d characters, more than the "
                                       "settings file holds",
                                       what, MaxSettingLength));
}

// The shortest text of `value` in the general format, of `leastDigits` to `mostDigits` digits,
// that `readsBack` takes for it.
template <class ReadsBack>
AnsiString ShortestText(Extended value, int leastDigits, int mostDigits, ReadsBack readsBack) {
    AnsiString text;
    for (int digits = leastDigits; digits <= mostDigits; ++digits) {
        text = FloatToStrF(value, ffGeneral, digits, 0);
        if (readsBack(text)) break;
    }
    return text;
}

// A key may hold thousands of characters, which would make the message larger than the screen.
AnsiString QuotedSetting(const AnsiString& text) { return "\"" + CutAtTheEnd(text) + "\""; }

}  // namespace

AnsiString SettingsFileName() { return ChangeFileExt(Application->ExeName(), ".INI"); }

TNumberFault JudgeNumber(const AnsiString& text, double& value) {
    return TryStrToFloat(text, value) ? TNumberFault::None : TNumberFault::NoNumber;
}

// Judged in the class library's own range, wider than a double's: a text it reads as a number
// (1e309) is one beyond the space's range, not a text that is no number.
TNumberFault JudgeLetterHeadSpace(const AnsiString& text, double& value) {
    Extended wide = 0;
    if (!TryStrToFloat(text, wide)) return TNumberFault::NoNumber;
    value = static_cast<double>(wide);
    if (std::fabs(wide) > FLT_MAX) return TNumberFault::BeyondRange;
    return wide < 0 ? TNumberFault::BelowZero : TNumberFault::None;
}

AnsiString NumberText(double value) {
    return ShortestText(value, 15, 17, [value](const AnsiString& text) {
        double read = 0;
        return TryStrToFloat(text, read) && read == value;
    });
}

AnsiString SingleNumberText(float value) {
    return ShortestText(value, 1, 9, [value](const AnsiString& text) {
        double read = 0;
        return TryStrToFloat(text, read) && static_cast<float>(read) == value;
    });
}

int ReadPort(TCustomIniFile& ini, std::vector<TUnusableSetting>* unusable) {
    std::vector<TUnusableSetting> found;
    const int port = TSettingsReader(ini, found).Integer("ComPort", "Port", 1);
    if (unusable) *unusable = std::move(found);
    return port;
}

void WritePort(TCustomIniFile& ini, int port) { ini.WriteInteger("ComPort", "Port", port); }

TPrintSettings ReadPrintSettings(TCustomIniFile& ini, TPrintSettingsFindings* findings) {
    TPrintSettingsFindings found;
    TSettingsReader reader(ini, found.Unusable);
    TPrintSettings s;
    s.InspectorName = ini.ReadString("Inspector", "Name", "");
    for (const BoolKey& key : ReadOrder)
        s.*key.field = reader.Bool(PrintSection, key.name, s.*key.field);
    s.DigitalSignature = ini.ReadString(PrintSection, "DigitalSignature", "");
    s.HeaderImage = ini.ReadString(PrintSection, "HeaderImage", "");
    s.LetterHeadSpace =
        static_cast<float>(reader.LetterHeadSpace(s.LetterHeadSpace, found.LetterHeadSpaceText));
    s.ActionLevel = reader.Number("ActionLevel", "Level", s.ActionLevel, found.ActionLevelText);
    s.HeaderImageAlignment =
        reader.Alignment(s.HeaderImageAlignment, found.HeaderImageAlignmentText);
    s.PrintFactor =
        reader.Number(PrintSection, "PrintFactor", s.PrintFactor, found.PrintFactorText);
    if (findings) *findings = std::move(found);
    return s;
}

AnsiString UnusableSettingsText(const AnsiString& fileName,
                                const std::vector<TUnusableSetting>& unusable) {
    AnsiString text = "The settings file " + fileName + " holds values that the program cannot use:";
    for (const TUnusableSetting& u : unusable)
        text += "\nSection \"" + u.Section + "\", key \"" + u.Key + "\": " + QuotedSetting(u.Text) +
                " " + u.Instead;
    return text;
}

// A kept text stands for the value in force, whose own form replaces one that no key holds.
void WritePrintSettings(TCustomIniFile& ini, const TPrintSettingsEntry& entry) {
    const AnsiString letterHeadSpace = entry.KeptLetterHeadSpace.IsEmpty()
                                           ? EnteredNumberText(entry.LetterHeadSpaceText)
                                           : SingleNumberText(entry.Flags.LetterHeadSpace);
    const AnsiString actionLevel = entry.KeptActionLevel.IsEmpty()
                                       ? EnteredNumberText(entry.ActionLevelText)
                                       : NumberText(entry.Flags.ActionLevel);
    const TPrintSettings& s = entry.Flags;
    CheckStorable(s.InspectorName, "inspector name");
    CheckStorable(s.DigitalSignature, "signature picture's path");
    CheckStorable(s.HeaderImage, "header picture's path");
    ini.WriteString("Inspector", "Name", s.InspectorName);
    WriteKept(ini, "LetterHeadSpace", "Space", entry.KeptLetterHeadSpace, letterHeadSpace);
    WriteKept(ini, "ActionLevel", "Level", entry.KeptActionLevel, actionLevel);
    for (const BoolKey& key : WriteOrder) ini.WriteBool(PrintSection, key.name, s.*key.field);
    ini.WriteString(PrintSection, "DigitalSignature", s.DigitalSignature);
    ini.WriteString(PrintSection, "HeaderImage", s.HeaderImage);
    WriteKept(ini, PrintSection, "HeaderImageAlignment", entry.KeptHeaderImageAlignment,
              IntToStr(s.HeaderImageAlignment));
    WriteKept(ini, PrintSection, "PrintFactor", entry.KeptPrintFactor, NumberText(s.PrintFactor));
}

void TellUnusableSettings(const std::vector<TUnusableSetting>& unusable) {
    static std::set<std::string> told;
    std::vector<TUnusableSetting> fresh;
    for (const TUnusableSetting& u : unusable)
        if (told.insert((u.Section + "\n" + u.Key + "\n" + u.Text).str()).second)
            fresh.push_back(u);
    if (fresh.empty()) return;
    Application->MessageBox(UnusableSettingsText(SettingsFileName(), fresh), "Message",
                            MB_ICONWARNING);
}

void ReadPortSetting(TRadonMainForm*) {
    TIniFile ini(SettingsFileName());
    std::vector<TUnusableSetting> unusable;
    Monitor->SetPortA(static_cast<uint32_t>(ReadPort(ini, &unusable)));
    TellUnusableSettings(unusable);
}

void WritePortSetting() {
    TIniFile ini(SettingsFileName());
    WritePort(ini, static_cast<int>(Monitor->Port()));
}
