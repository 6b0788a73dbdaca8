// Reply decoding into the device record: layouts, sub-code rules, status rule and the checks
// that keep a bad reply from storing anything.
#include "RadonError.h"
#include "RadonPacket.h"
#include "RadonReply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Frames a reply as the monitor would, keeping the full payload-plus-overhead buffer and ignoring
// the length BuildComAPacket returns.
Bytes Reply(uint8_t command, uint8_t subCode, const Bytes& payload) {
    Bytes out(payload.size() + PacketOverhead);
    BuildComAPacket(out.data(), payload.size(), command, subCode, payload.data());
    return out;
}

// Copies the characters up to the first zero, leaving the zero out.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

// The float's four bytes in host order, as they will lie in the record's float fields.
Bytes Float(float f) {
    Bytes b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}

// Each test decodes into a fresh default record; awaitingStatus is handed to DecodeReply so a test
// can see whether the decoder clears it.
class ReplyDecoding : public ::testing::Test {
protected:
    // recordIndex chooses the Measurements slot a command-49 reply fills; it defaults to 0.
    void Decode(const Bytes& packet, uint16_t recordIndex = 0) {
        DecodeReply(packet.data(), packet.size(), *record, recordIndex, awaitingStatus);
    }
    // Only QMCRadonDataError is caught and turned into its text; a decode that raises nothing
    // yields "(nothing raised)".
    AnsiString DecodeFailure(const Bytes& packet, uint16_t recordIndex = 0) {
        try {
            Decode(packet, recordIndex);
        } catch (const QMCRadonDataError& e) {
            return e.GetText();
        }
        return "(nothing raised)";
    }
    std::unique_ptr<TDeviceRecord> record = std::make_unique<TDeviceRecord>();
    bool awaitingStatus = false;
};

TEST_F(ReplyDecoding, TextsAreCutAtTheirWidthOrAtAZeroAndPaddedWithSpaces) {
    struct Case { uint8_t command; const char* payload; AnsiString TDeviceRecord::*field; const char* stored; };
    // Widths shown: model 4, city 20, company 30, PIN 4, calibration date 10, phone 20; "69" pads
    // to "69  ", "31425" loses its fifth character and an empty payload stores twenty spaces.
    const Case cases[] = {
        {32, "6916", &TDeviceRecord::ModelNumber, "6916"},
        {32, "69", &TDeviceRecord::ModelNumber, "69  "},
        {4, "Springfield-by-the-Lakeside", &TDeviceRecord::City, "Springfield-by-the-L"},
        {1, "ACME\0garbage", &TDeviceRecord::CompanyName, "ACME                          "},
        {9, "31425", &TDeviceRecord::Pin, "3142"},
        {34, "03/15/2009", &TDeviceRecord::CalibrationDate, "03/15/2009"},
        {7, "", &TDeviceRecord::PhoneNumber, "                    "},
    };
    for (const Case& c : cases) {
        Bytes payload = Text(c.payload);
        // Text stops at the zero, so command 1 is given 12 raw bytes to put the zero and "garbage"
        // in the payload; only "ACME" is kept.
        if (c.command == 1) payload = Bytes(c.payload, c.payload + 12);
        Decode(Reply(c.command, ReadSubCode, payload));
        EXPECT_EQ((*record).*c.field, AnsiString(c.stored)) << int(c.command);
    }
}

TEST_F(ReplyDecoding, ReadOnlyRowsIgnoreRepliesToWrites) {
    const Bytes factors = [] { Bytes b = Float(2.5f); Bytes c = Float(3.5f); b.insert(b.end(), c.begin(), c.end()); return b; }();
    // Commands 35 and 33 store only from replies to reads; the same factors in a read reply then
    // store 2.5 and 3.5.
    Decode(Reply(35, WriteSubCode, factors));
    Decode(Reply(33, WriteSubCode, Text("XYZ")));
    EXPECT_EQ(record->CF1, 0.0f);
    EXPECT_EQ(record->SerialNumber, AnsiString());
    Decode(Reply(35, ReadSubCode, factors));
    EXPECT_EQ(record->CF1, 2.5f);
    EXPECT_EQ(record->CF2, 3.5f);
}

TEST_F(ReplyDecoding, IndexesStoreWhateverTheSubCode) {
    // Indexes are two little-endian bytes stored from either sub-code: 0x34, 0x12 gives 0x1234.
    Decode(Reply(80, WriteSubCode, {0x01, 0x00}));
    EXPECT_EQ(record->UnitsIndex, 1u);
    Decode(Reply(80, ReadSubCode, {0x00, 0x00}));
    EXPECT_EQ(record->UnitsIndex, 0u);
    Decode(Reply(83, ReadSubCode, {0x34, 0x12}));
    EXPECT_EQ(record->DurationIndex, 0x1234u);
}

TEST_F(ReplyDecoding, HeaderAndRecordLayouts) {
    // Count 0x0032 = 50, year 0x07D9 = 2009, day 60, hour 10, seconds 0x0E0F, then two
    // little-endian 32-bit words.
    Decode(Reply(48, ReadSubCode, {0x32, 0x00, 0xD9, 0x07, 0x3C, 0x00, 0x0A, 0x00, 0x0F, 0x0E,
                                   0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
    EXPECT_EQ(record->NumMeasurements, 50);
    EXPECT_EQ(record->StartYear, 2009);
    EXPECT_EQ(record->StartDayOfYear, 60);
    EXPECT_EQ(record->StartHour, 10);
    EXPECT_EQ(record->StartSeconds, 0x0E0F);
    EXPECT_EQ(record->HeaderWord1, 0x11223344u);
    EXPECT_EQ(record->HeaderWord2, 0x55667788u);

    // Three 16-bit words, three floats and a flag byte make 19 bytes, the size the short-payload
    // check asks for.
    Bytes measurement{0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    for (float f : {21.5f, 29.75f, 45.25f}) {
        const Bytes b = Float(f);
        measurement.insert(measurement.end(), b.begin(), b.end());
    }
    measurement.push_back(0x10);
    // 719 is the last slot accepted; 720 is refused further down.
    Decode(Reply(49, ReadSubCode, measurement), 719);
    const TMeasurement& m = record->Measurements[719];
    EXPECT_EQ(m.RecordNumber, 0x0201);
    EXPECT_EQ(m.Alpha0Counts, 0x0403);
    EXPECT_EQ(m.Alpha1Counts, 0x0605);
    EXPECT_EQ(m.Temperature, 21.5f);
    EXPECT_EQ(m.Pressure, 29.75f);
    EXPECT_EQ(m.Humidity, 45.25f);
    EXPECT_EQ(m.Flags, 0x10);
}

TEST_F(ReplyDecoding, SmallValueRows) {
    // Command 71 is five 16-bit values, 64 four bytes, 69 the first byte of each of seven pairs;
    // 128 stores its float even from a write reply; 70 reads 0xD5 = 213.
    Decode(Reply(71, ReadSubCode, {0xD9, 0x07, 12, 0, 31, 0, 23, 0, 59, 0}));
    EXPECT_EQ(record->SystemTime[0], 2009);
    EXPECT_EQ(record->SystemTime[4], 59);
    Decode(Reply(64, ReadSubCode, {0x01, 0x02, 0x04, 0x80}));
    EXPECT_EQ(record->ErrorCodes[3], 0x80);
    Decode(Reply(69, ReadSubCode, {1, 0xF1, 2, 0xF2, 3, 0xF3, 4, 0xF4, 5, 0xF5, 6, 0xF6, 7, 0xF7}));
    EXPECT_EQ(Bytes(record->Command69Values, record->Command69Values + 7), (Bytes{1, 2, 3, 4, 5, 6, 7}));
    Decode(Reply(128, WriteSubCode, Float(8.75f)));
    EXPECT_EQ(record->BatteryVoltage, 8.75f);
    Decode(Reply(70, ReadSubCode, {0xD5, 0x00}));
    EXPECT_EQ(record->FirmwareVersion, 213);
}

// The bytes a field holds in memory, to compare with the little-endian payload it came from.
template <class T> Bytes Raw(const T& field) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&field);
    return Bytes(bytes, bytes + sizeof field);
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Goes through c_str, so the bytes stop at the text's first zero.
Bytes TextBytes(const AnsiString& text) { return Text(text.c_str()); }

// Every row of the reply table: where its payload goes, and whether the reply to a write
// (sub-code 0x00) stores it too or only the reply to a read (0x99).
TEST_F(ReplyDecoding, EveryCommandStoresItsPayloadWhereItBelongs) {
    using Field = std::function<Bytes(const TDeviceRecord&)>;
    // fromWrites says whether a reply with the write sub-code stores the payload; stored is what a
    // read reply must leave, which differs from the payload where it is padded, widened or
    // thinned.
    struct Row { uint8_t command; Bytes payload; bool fromWrites; Field field; Bytes stored; };
    auto text = [](AnsiString TDeviceRecord::*f) {
        return Field([f](const TDeviceRecord& r) { return TextBytes(r.*f); });
    };
    const Bytes header{5, 0, 0xD9, 0x07, 60, 0, 10, 0, 125, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes reading = Joined({{1, 2, 3, 4, 5, 6}, Float(21.5f), Float(29.75f), Float(45.25f), {0x10}});
    // Seven value bytes, each followed by one that is not stored.
    const Bytes seven{1, 0xF1, 2, 0xF2, 3, 0xF3, 4, 0xF4, 5, 0xF5, 6, 0xF6, 7, 0xF7};
    const Row rows[] = {
        {1, Text("Acme"), false, text(&TDeviceRecord::CompanyName), Text("Acme                          ")},
        {2, Text("1 Elm"), false, text(&TDeviceRecord::Address1), Text("1 Elm                         ")},
        {3, Text("Apt 2"), false, text(&TDeviceRecord::Address2), Text("Apt 2                         ")},
        {4, Text("Ames"), false, text(&TDeviceRecord::City), Text("Ames                ")},
        {5, Text("IA"), false, text(&TDeviceRecord::State), Text("IA        ")},
        {6, Text("50010"), false, text(&TDeviceRecord::Zip), Text("50010     ")},
        {7, Text("555-0100"), false, text(&TDeviceRecord::PhoneNumber), Text("555-0100            ")},
        {8, Text("L-9"), false, text(&TDeviceRecord::LicenseNumber), Text("L-9       ")},
        {9, Text("4321"), false, text(&TDeviceRecord::Pin), Text("4321")},
        {32, Text("6915"), false, text(&TDeviceRecord::ModelNumber), Text("6915")},
        {33, Text("SN1"), false, text(&TDeviceRecord::SerialNumber), Text("SN1       ")},
        {34, Text("01/02/2009"), false, text(&TDeviceRecord::CalibrationDate), Text("01/02/2009")},
        {35, Joined({Float(2.5f), Float(3.5f)}), false,
         [](const TDeviceRecord& r) { return Joined({Raw(r.CF1), Raw(r.CF2)}); },
         Joined({Float(2.5f), Float(3.5f)})},
        {36, Float(0.04f), false, [](const TDeviceRecord& r) { return Raw(r.HumiditySlope); }, Float(0.04f)},
        {37, Float(15000.0f), false, [](const TDeviceRecord& r) { return Raw(r.HumidityF0); }, Float(15000.0f)},
        {39, {1, 2, 3, 4}, false, [](const TDeviceRecord& r) { return Raw(r.Command39Value); }, {1, 2, 3, 4}},
        {48, header, true,
         [](const TDeviceRecord& r) {
             return Joined({Raw(r.NumMeasurements), Raw(r.StartYear), Raw(r.StartDayOfYear),
                            Raw(r.StartHour), Raw(r.StartSeconds), Raw(r.HeaderWord1),
                            Raw(r.HeaderWord2)});
         },
         header},
        {49, reading, true,
         [](const TDeviceRecord& r) {
             // Slot 3, because both decodes below pass recordIndex 3.
             const TMeasurement& m = r.Measurements[3];
             return Joined({Raw(m.RecordNumber), Raw(m.Alpha0Counts), Raw(m.Alpha1Counts),
                            Raw(m.Temperature), Raw(m.Pressure), Raw(m.Humidity), Raw(m.Flags)});
         },
         reading},
        {64, {1, 2, 4, 8}, true, [](const TDeviceRecord& r) { return Raw(r.ErrorCodes); }, {1, 2, 4, 8}},
        {69, seven, true, [](const TDeviceRecord& r) { return Raw(r.Command69Values); }, {1, 2, 3, 4, 5, 6, 7}},
        {70, {0xD5, 0x01}, false, [](const TDeviceRecord& r) { return Raw(r.FirmwareVersion); }, {0xD5, 0x01}},
        {71, {0xD9, 0x07, 12, 0, 31, 0, 23, 0, 59, 0}, true,
         [](const TDeviceRecord& r) { return Raw(r.SystemTime); },
         {0xD9, 0x07, 12, 0, 31, 0, 23, 0, 59, 0}},
        {80, {1, 0}, true, [](const TDeviceRecord& r) { return Raw(r.UnitsIndex); }, {1, 0, 0, 0}},
        {81, {2, 0}, true, [](const TDeviceRecord& r) { return Raw(r.DelayIndex); }, {2, 0, 0, 0}},
        {82, {8, 0}, true, [](const TDeviceRecord& r) { return Raw(r.IntervalIndex); }, {8, 0, 0, 0}},
        {83, {0xFF, 0xFF}, true, [](const TDeviceRecord& r) { return Raw(r.DurationIndex); }, {0xFF, 0xFF, 0, 0}},
        {96, {9, 6, 0, 1}, true, [](const TDeviceRecord& r) { return Raw(r.Command96Value); }, {9, 6, 0, 1}},
        {97, {9, 7, 0, 2}, true, [](const TDeviceRecord& r) { return Raw(r.Command97Value); }, {9, 7, 0, 2}},
        {98, {9, 8, 0, 3}, true, [](const TDeviceRecord& r) { return Raw(r.Command98Value); }, {9, 8, 0, 3}},
        {112, {0x5A}, true, [](const TDeviceRecord& r) { return Raw(r.Command112Value); }, {0x5A}},
        {117, {1, 1, 7, 0}, true, [](const TDeviceRecord& r) { return Raw(r.Command117Value); }, {1, 1, 7, 0}},
        {128, Float(8.75f), true, [](const TDeviceRecord& r) { return Raw(r.BatteryVoltage); }, Float(8.75f)},
        {149, {0x95}, true, [](const TDeviceRecord& r) { return Raw(r.Command149Value); }, {0x95}},
    };
    // Each row decodes twice into fresh records: the write reply must leave the field as before
    // unless fromWrites, the read reply must store it; two-byte indexes widen to four with zero
    // high bytes.
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.command));
        record = std::make_unique<TDeviceRecord>();
        const Bytes before = row.field(*record);
        Decode(Reply(row.command, WriteSubCode, row.payload), 3);
        EXPECT_EQ(row.field(*record), row.fromWrites ? row.stored : before) << "reply to a write";
        record = std::make_unique<TDeviceRecord>();
        Decode(Reply(row.command, ReadSubCode, row.payload), 3);
        EXPECT_EQ(row.field(*record), row.stored) << "reply to a read";
    }
}

TEST_F(ReplyDecoding, AskedForStatusIsAcceptedUnaskedRaisesAfterStoring) {
    // A status reply while awaitingStatus is true is stored and clears the flag.
    awaitingStatus = true;
    Decode(Reply(66, WriteSubCode, {1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(awaitingStatus);
    EXPECT_EQ(record->Status[5], 6);

    // Unasked, command 66 still stores Status before raising, as Status[0] = 7 shows; command 113
    // fills the same array and raises its own text.
    EXPECT_EQ(DecodeFailure(Reply(66, ReadSubCode, {7, 0, 0, 0, 0, 0})),
              AnsiString("Device sent a STATUS message. Device may not be ready."));
    EXPECT_EQ(record->Status[0], 7);
    EXPECT_EQ(DecodeFailure(Reply(113, ReadSubCode, {8, 0, 0, 0, 0, 0})),
              AnsiString("Device sent an STATUS message. Check Errors."));
    EXPECT_EQ(record->Status[0], 8);
}

TEST_F(ReplyDecoding, ShortPayloadStoresNothingAndNamesTheCommand) {
    record->Measurements[3].Alpha0Counts = 77;
    // Twelve bytes fall short of the 19 a measurement needs; the preset 77 survives, so nothing is
    // partly stored.
    EXPECT_EQ(DecodeFailure(Reply(49, ReadSubCode, Bytes(12, 0xEE)), 3),
              AnsiString("The monitor's reply to command 49 was too short: 12 bytes where 19 are "
                         "needed. Nothing was stored."));
    EXPECT_EQ(record->Measurements[3].Alpha0Counts, 77);
    // Two floats need 8 bytes, so 4 raise with the command number in the text (Pos returns 0 only
    // when it is absent), and CF1 stays 0.
    EXPECT_NE(DecodeFailure(Reply(35, ReadSubCode, Bytes(4, 0))).Pos("command 35"), 0);
    EXPECT_EQ(record->CF1, 0.0f);
}

TEST_F(ReplyDecoding, HeaderAboveTheRecordArrayIsRefused) {
    // 0xD1, 0x02 is 721, one more than the 720 slots; the count is refused before it is stored.
    const AnsiString text = DecodeFailure(Reply(48, ReadSubCode, {0xD1, 0x02, 0xD9, 0x07, 1, 0, 0, 0, 0, 0,
                                                                  0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(text, AnsiString("The monitor holds a test of 721 records, more than the 720 this "
                               "program can read. The test was not retrieved."));
    EXPECT_EQ(record->NumMeasurements, 0);
    // Slot 720 lies past the array, so a measurement addressed there raises.
    EXPECT_NE(DecodeFailure(Reply(49, ReadSubCode, Bytes(19, 0)), 720), AnsiString("(nothing raised)"));
}

TEST_F(ReplyDecoding, PacketsThatAreNotRepliesChangeNothing) {
    Bytes packet = Reply(80, ReadSubCode, {0x05, 0x00});
    // A changed start byte, and commands 150, 65 and 72, store nothing; UnitsIndex, which the
    // command-80 packet would otherwise set to 5, stays 0.
    packet[0] = 0x55;
    Decode(packet);
    Decode(Reply(150, ReadSubCode, {0x05, 0x00}));
    Decode(Reply(65, ReadSubCode, {}));
    Decode(Reply(72, ReadSubCode, {1, 2}));
    EXPECT_EQ(record->UnitsIndex, 0u);
}

}  // namespace
