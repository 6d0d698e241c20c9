// The system-information record: decoding the read block on both links, the
// texts and list items the fields read as, and the type code and serial
// number tables.
#include <gtest/gtest.h>

#include <string>

#include "common/sysinfo.h"
#include "platform/failure.h"

namespace qmx::common {
namespace {

// A read block with a distinct value in every field, laid out by hand.
Bytes sampleBlock(SysLink link) {
    Bytes b(104, 0);
    // Series 0x00012345 = 74565
    b[0] = 0x45, b[1] = 0x23, b[2] = 0x01, b[3] = 0x00;
    b[4] = 192, b[5] = 168, b[6] = 1, b[7] = 30;
    b[8] = 17;                                             // ModuleAddr
    for (int c = 0; c < 7; ++c) b[9 + c] = static_cast<std::uint8_t>(3 + c);  // sensors 0..6: 3..9
    b[16] = 0xC3, b[17] = 0x11;                            // port 1: Mark, 8, 1, 9600, protocol 1
    b[18] = 0x64, b[19] = 0x02;                            // port 2: odd, 7 bits, 1 stop bit, code 4
    b[20] = 0x13;                                          // filter on, rate 3
    b[21] = 0x2C, b[22] = 0x01;                            // DIPrevent
    b[23] = 0xFE, b[24] = 0xFF;                            // TempComp -2
    b[25] = 0x44;                                          // ColdFlags
    b[26] = 0x34, b[27] = 0x12;                            // RecoverCtrl 0x1234
    b[28] = 0xFF, b[29] = 0xFF;                            // RecoverInterval 65535
    b[30] = 7;                                             // DeviceCode
    b[31] = 0x18, b[32] = 0xFC;                            // AQPrjval[0] = -1000
    b[33] = 0xE8, b[34] = 0x03;                            // AQPrjval[1] = 1000
    b[35] = 0x04, b[36] = 0x26;                            // InnerVersion 0x2604
    b[37] = 12;                                            // sensor 7
    b[38] = 0x12;                                          // MainVersion
    b[43] = 0xE0, b[44] = 0x07;                            // 2016
    b[45] = 5, b[46] = 9, b[47] = 8, b[48] = 30, b[49] = 15;
    b[50] = 1, b[51] = 0;                                  // master, slave
    b[52] = 0x05;                                          // channels 0 and 2
    b[53] = 0x50, b[54] = 0xC3;                            // UdpPort 50000
    b[55] = 0x02, b[56] = 0x00;                            // CpuType 2
    b[57] = 9;                                             // SubErr
    b[58] = 0x64, b[59] = 0x00;                            // SubIntv 100
    b[60] = 0xF4, b[61] = 0x01;                            // SubWait 500
    b[62] = 4, b[63] = 8;                                  // PacketGap
    b[64] = 1;                                             // no user program
    b[65] = 0x21;                                          // boot 2.1
    b[66] = 1;                                             // running
    b[67] = 22, b[68] = 23, b[69] = 24;                    // sensors 8..10
    for (int i = 0; i < 6; ++i) b[70 + 2 * i] = static_cast<std::uint8_t>(10 * (i + 2));  // AQPrjval 2..7
    b[82] = 0x04;                                          // channel 10
    const auto t = sysInfoTail(link);
    b[t.comm2Err] = 6;
    b[t.comm2Intv] = 0x10, b[t.comm2Intv + 1] = 0x90;     // 36880
    b[t.comm2Wait] = 0xFF, b[t.comm2Wait + 1] = 0xFF;     // 65535
    b[t.flashFlags] = 0x10, b[t.flashFlags + 1] = 0x40;   // bits 4 and 14
    return b;
}

TEST(SysInfoRecord, WholeBlockOnEitherLink) {
    for (SysLink link : {SysLink::Serial, SysLink::Network}) {
        SCOPED_TRACE(link == SysLink::Serial ? "serial" : "network");
        SysInfoRecord r;
        SysInfoExtras x;
        const Bytes b = sampleBlock(link);
        DecodeSysInfoBlock(b, link, r, x);

        EXPECT_EQ(r.Series, 74565);
        EXPECT_EQ(r.IpAddr, (std::array<std::uint8_t, 4>{192, 168, 1, 30}));
        EXPECT_EQ(r.ModuleAddr, 17);
        EXPECT_EQ(r.SensorCode, (std::array<std::uint8_t, 11>{3, 4, 5, 6, 7, 8, 9, 12, 22, 23, 24}));
        EXPECT_EQ(r.PortCfg[0].LineCfg, 0xC3);
        EXPECT_EQ(r.PortCfg[0].ProtoCfg, 0x11);
        EXPECT_EQ(r.PortCfg[1].LineCfg, 0x64);
        EXPECT_EQ(r.PortCfg[1].ProtoCfg, 0x02);
        EXPECT_EQ(r.ADRate, 0x13);
        EXPECT_EQ(DIPreventValue(r.DIPrevent), 300);
        EXPECT_EQ(r.TempComp, -2);
        EXPECT_EQ(r.ColdFlags, 0x44);
        EXPECT_EQ(r.RecoverCtrl, 0x1234);
        EXPECT_EQ(r.RecoverInterval, 65535);
        EXPECT_EQ(r.DeviceCode, 7);
        EXPECT_EQ(r.AQPrjval, (std::array<std::int16_t, 8>{-1000, 1000, 20, 30, 40, 50, 60, 70}));
        EXPECT_EQ(r.InnerVersion, 0x2604);
        EXPECT_EQ(r.MainVersion, 0x12);
        EXPECT_EQ(r.ProdYear, 2016);
        EXPECT_EQ(r.ProdMonth, 5);
        EXPECT_EQ(r.ProdDay, 9);
        EXPECT_EQ(r.ProdHour, 8);
        EXPECT_EQ(r.ProdMinute, 30);
        EXPECT_EQ(r.ProdSecond, 15);
        EXPECT_EQ(r.MasterSlave, (std::array<std::uint8_t, 2>{1, 0}));
        EXPECT_EQ(r.ChnlEnable, (std::array<std::uint8_t, 11>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ(r.UdpPort, 50000);
        EXPECT_EQ(r.CpuType, 2);
        EXPECT_EQ(r.SubErr, 9);
        EXPECT_EQ(r.SubIntv, 100);
        EXPECT_EQ(r.SubWait, 500);
        EXPECT_EQ(r.PacketGap, (std::array<std::uint8_t, 2>{4, 8}));
        EXPECT_EQ(r.RunState, 1);
        EXPECT_EQ(x.NoUserProg, 1);
        EXPECT_EQ(x.BootVerCode, 0x21);
        EXPECT_EQ(x.Comm2Err, 6);
        EXPECT_EQ(x.Comm2Intv, 36880);
        EXPECT_EQ(x.Comm2Wait, 65535);
        EXPECT_EQ(x.FlashFlags, 0x4010);
        // The boot version text is kept from the serial reply only.
        EXPECT_EQ(r.BootVer, link == SysLink::Serial ? "2.1" : "");
    }
}

TEST(SysInfoRecord, TheTailsOfTheTwoLinksDiffer) {
    // The serial tail read over the network gives other values: the two
    // layouts are not interchangeable.
    SysInfoExtras x;
    DecodeSysInfoComm2(sampleBlock(SysLink::Serial), SysLink::Network, x);
    EXPECT_NE(x.Comm2Intv, 36880);
    SysInfoRecord r;
    DecodeSysInfoBlock(sampleBlock(SysLink::Network), SysLink::Network, r, x);
    EXPECT_EQ(x.FlashFlags, 0x4010);
}

TEST(SysInfoRecord, ShortBlockFillsUpToItsFirstMissingByte) {
    SysInfoRecord r;
    r.UdpPort = 1111;
    r.PacketGap = {7, 7};
    SysInfoExtras x;
    Bytes b = sampleBlock(SysLink::Serial);
    b.resize(82);  // ends just before the enable bits of channels 8 to 10
    EXPECT_THROW(DecodeSysInfoBlock(b, SysLink::Serial, r, x), Failure);
    // Everything before offset 82 in reading order is in the record.
    EXPECT_EQ(r.DeviceCode, 7);
    EXPECT_EQ(r.AQPrjval[7], 70);
    EXPECT_EQ(r.MasterSlave[0], 1);
    EXPECT_EQ(r.ChnlEnable[2], 1);
    // What comes after it is not.
    EXPECT_EQ(r.ChnlEnable[10], 0);
    EXPECT_EQ(r.UdpPort, 1111);
    EXPECT_EQ(r.PacketGap[0], 7);

    // A network datagram of 112 bytes: all but the flash flags.
    SysInfoRecord n;
    Bytes nb = sampleBlock(SysLink::Network);
    nb.resize(100);
    EXPECT_THROW(DecodeSysInfoBlock(nb, SysLink::Network, n, x), Failure);
    EXPECT_EQ(n.RunState, 1);
    EXPECT_EQ(x.Comm2Wait, 65535);

    // Too short for the boot version, the first byte read: nothing at all.
    SysInfoRecord e;
    Bytes eb = sampleBlock(SysLink::Serial);
    eb.resize(60);
    EXPECT_THROW(DecodeSysInfoBlock(eb, SysLink::Serial, e, x), Failure);
    EXPECT_EQ(e.Series, 0);
}

TEST(SysInfoFields, PortSettings) {
    struct Case {
        std::uint8_t line, proto;
        PortItems want;
    };
    const Case cases[] = {
        {0xC3, 0x11, {4, 0, 0, 3, 1}},  // Mark: both parity bits and bit 4 of the protocol byte
        {0xC3, 0x01, {3, 0, 0, 3, 1}},  // Space
        {0x63, 0x01, {1, 1, 0, 3, 1}},  // odd, 7 bits
        {0x93, 0x06, {2, 0, 1, 3, 6}},  // even, 2 stop bits, protocol 6
        {0x00, 0x00, {0, 0, 0, 0, 0}},
        {0x4A, 0x1F, {1, 0, 0, 10, 15}},  // bit 4 without both parity bits is not Mark; codes beyond the lists kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.line) << "/" << int(c.proto));
        const PortItems p = DecodePort(c.line, c.proto);
        EXPECT_EQ(p.parity, c.want.parity);
        EXPECT_EQ(p.dataBits, c.want.dataBits);
        EXPECT_EQ(p.stopBits, c.want.stopBits);
        EXPECT_EQ(p.baud, c.want.baud);
        EXPECT_EQ(p.protocol, c.want.protocol);
    }
}

TEST(SysInfoFields, RateVersionsAndSmallFields) {
    EXPECT_EQ(ADFilterIndex(0x14), 1);
    EXPECT_EQ(ADRateIndex(0x14), 4);
    EXPECT_EQ(ADFilterIndex(0x04), 0);
    EXPECT_EQ(ADRateIndex(0x04), 4);
    EXPECT_EQ(ADFilterIndex(0x80), 1);
    EXPECT_EQ(ADRateIndex(0x80), 0);

    EXPECT_EQ(InnerVersionText(0x2604), "2.604");
    EXPECT_EQ(BinVerText(0x2604), "2604");
    EXPECT_EQ(InnerVersionText(0x0A1F), "0.A1F");
    EXPECT_EQ(BinVerText(0x0A1F), "0A1F");
    EXPECT_EQ(MainVersionText(0x12), "1.2");
    EXPECT_EQ(MainVersionText(0x05), "0.5");
    EXPECT_EQ(BootVerText(0x21), "2.1");
    EXPECT_EQ(BootVerText(0xAB), "10.11");

    // The debounce time reads as the 16-bit value a write sends back.
    EXPECT_EQ(DIPreventValue({0x2C, 0x01}), 300);
    EXPECT_EQ(DIPreventValue({0x32, 0x00}), 50);

    EXPECT_EQ(MasterSlaveIndex(0), 0);
    EXPECT_EQ(MasterSlaveIndex(1), 1);
    EXPECT_EQ(MasterSlaveIndex(2), -1);
}

TEST(SysInfoFields, ColdFlagsShowAndWriteBack) {
    struct Show {
        std::uint8_t flags;
        int item;
    };
    for (const auto& c : {Show{0x00, 0}, Show{0x44, 1}, Show{0x45, 1}, Show{0xC4, 1}, Show{0x40, 0}, Show{0x04, 0},
                          Show{0xBB, 0}}) {
        EXPECT_EQ(ColdIndex(c.flags), c.item) << std::hex << int(c.flags);
    }
    struct Write {
        std::uint8_t flags;
        int shown, list;
        std::uint8_t sent;
    };
    for (const auto& c : {
             Write{0xC4, 1, 1, 0xC4},  // untouched: the byte goes back as read
             Write{0x40, 0, 0, 0x40},  // one bit only, shown as NO, left NO: kept
             Write{0x45, 1, 0, 0x01},  // YES changed to NO clears both bits
             Write{0x40, 0, 1, 0x44},  // NO changed to YES sets both bits
             Write{0x40, 0, -1, 0x40}, // no selection keeps the byte
             Write{0x41, -1, 0, 0x01}, // never shown: a chosen item applies
         }) {
        EXPECT_EQ(ColdFlagsToWrite(c.flags, c.shown, c.list), c.sent)
            << std::hex << int(c.flags) << " " << c.shown << " " << c.list;
    }
}

TEST(SysInfoFields, ProductionDateCorrections) {
    struct Case {
        std::uint16_t y;
        std::uint8_t mo, d, h, mi, s;
        std::uint16_t wy;
        std::uint8_t wmo, wd, wh, wmi, ws;
    };
    const Case cases[] = {
        {0, 5, 9, 8, 30, 0, 1900, 5, 9, 8, 30, 0},
        {0xFFFF, 5, 9, 8, 30, 0, 1900, 5, 9, 8, 30, 0},
        {3001, 5, 9, 8, 30, 0, 1900, 5, 9, 8, 30, 0},
        {3000, 13, 0, 24, 60, 60, 3000, 1, 1, 0, 0, 0},
        {1, 12, 31, 23, 59, 59, 1, 12, 31, 23, 59, 59},
        {2016, 2, 30, 0, 0, 0, 2016, 2, 30, 0, 0, 0},  // 30 February is for the date control to refuse
        {2016, 0, 32, 0, 0, 0, 2016, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SysInfoRecord r;
        r.ProdYear = c.y, r.ProdMonth = c.mo, r.ProdDay = c.d;
        r.ProdHour = c.h, r.ProdMinute = c.mi, r.ProdSecond = c.s;
        CorrectProdDateTime(r);
        SCOPED_TRACE(testing::Message() << c.y << "-" << int(c.mo) << "-" << int(c.d));
        EXPECT_EQ(r.ProdYear, c.wy);
        EXPECT_EQ(r.ProdMonth, c.wmo);
        EXPECT_EQ(r.ProdDay, c.wd);
        EXPECT_EQ(r.ProdHour, c.wh);
        EXPECT_EQ(r.ProdMinute, c.wmi);
        EXPECT_EQ(r.ProdSecond, c.ws);
    }
}

TEST(SysInfoTables, DeviceTypeAndPrefix) {
    struct Row {
        int code;
        const char* model;
        const char* prefix;
        int ram;  // 1 enabled, 0 disabled, -1 not in the table
    };
    const Row rows[] = {
        {1, "KVR7000", "87", 0},  {2, "QMX7000", "85", 0},  {3, "KVR8000", "92", 1},
        {4, "KVR3400", "90", 1},  {5, "KVR3300", "90", 1},  {6, "ZNB5000", "96", 1},
        {7, "KVR5000", "95", 1},  {12, "ZNB4000", "196", 1}, {13, "HWT50DQ", "195", 1},
        {14, "ZNB4000", "196", 1}, {16, "KVR4000", "129", 1}, {29, "KVR5AAQ", "188", 1},
        {33, "KVR5ADQ", "181", 1}, {0, "未编制设备,无法识别", "87", -1}, {8, "未编制设备,无法识别", "87", -1},
        {200, "未编制设备,无法识别", "87", -1},
    };
    for (const auto& r : rows) {
        const auto code = static_cast<std::uint8_t>(r.code);
        EXPECT_EQ(DeviceTypeText(code), r.model) << r.code;
        EXPECT_EQ(SerialPrefix(code), r.prefix) << r.code;
        const auto ram = CheckRamEnabled(code);
        EXPECT_EQ(ram.has_value() ? int(*ram) : -1, r.ram) << r.code;
    }
    EXPECT_TRUE(HidesChannels9And10(13));
    EXPECT_FALSE(HidesChannels9And10(7));
    EXPECT_TRUE(HidesChannels4To7(16));
    EXPECT_FALSE(HidesChannels4To7(13));
}

TEST(SysInfoTables, SerialNumberDeviceIdAndModel) {
    struct Row {
        int code, year, month, day;
        const char* series;
        const char* serial;
        const char* deviceId;
        const char* model;
    };
    const Row rows[] = {
        {7, 2016, 5, 9, "12", "95201605090012", "00000000000000000095201605090012", "KVR5000"},
        {12, 2016, 11, 30, "345", "196201611300345", "00000000000000000196201611300345", "ZNB4000"},
        {5, 2016, 5, 9, "7", "90201605090007", "02000000000000000090201605090007", "KVR3400/KVR3000"},
        {4, 2016, 5, 9, "7", "90201605090007", "02000000000000000090201605090007", "KVR3400/KVR3000"},
        {3, 2020, 1, 2, "9999", "92202001029999", "02000000000000000092202001029999", "KVR8000"},
        {7, 2016, 5, 9, "123456", "95201605093456", "00000000000000000095201605093456", "KVR5000"},
        {200, 2016, 5, 9, "1", "87201605090001", "00000000000000000087201605090001", "KVR7000"},
        {33, 1999, 12, 31, "50", "181199912310050", "00000000000000000181199912310050", "KVR5ADQ"},
        {16, 2021, 6, 1, "-5", "1292021060100-5", "000000000000000001292021060100-5", "KVR4000"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.serial);
        const auto code = static_cast<std::uint8_t>(r.code);
        const std::string serial = ComposeSerialNumber(code, r.year, r.month, r.day, r.series);
        EXPECT_EQ(serial, r.serial);
        EXPECT_EQ(ComposeDeviceId(code, serial), r.deviceId);
        EXPECT_EQ(PrefixModel(serial), std::optional<std::string>(r.model));
    }
    // A year before 1000 makes the number a character shorter: no model.
    EXPECT_EQ(ComposeSerialNumber(7, 999, 1, 1, "1"), "9599901010001");
    EXPECT_EQ(PrefixModel("9599901010001"), std::nullopt);
    EXPECT_EQ(PrefixModel(""), std::nullopt);
    EXPECT_EQ(PrefixModel("096201605090001"), std::optional<std::string>("ZNB5000"));
    EXPECT_EQ(PrefixModel("095201605090001"), std::optional<std::string>("KVR5000"));
    EXPECT_EQ(PrefixModel("188201605090001"), std::optional<std::string>("KVR5AAQ"));
    EXPECT_EQ(PrefixModel("195201605090001"), std::optional<std::string>("HWT50DQ"));
    EXPECT_EQ(PrefixModel("12201605090001"), std::optional<std::string>("未编制设备,无法识别"));
    // Characters, not bytes, are counted.
    EXPECT_EQ(PrefixModel("87中01605090001"), std::optional<std::string>("KVR7000"));
    // An identifier cannot be longer than its 32 characters.
    EXPECT_THROW(ComposeDeviceId(4, std::string(31, '1')), Failure);
    EXPECT_EQ(ComposeDeviceId(7, std::string(32, '1')), std::string(32, '1'));
}

}  // namespace
}  // namespace qmx::common
