// The UDP service requests: the datagrams byte for byte, the invoke IDs,
// the slave-row offsets and the failures of the senders.
#include "net_rig.h"

namespace qmx::link::testing {
namespace {

TEST(NetRequestBytes, ReadRequestIsSixteenBytesLittleEndian) {
    const Bytes want{0x0C, 0x00, 0x00, 0x00, 0x10, 0x00, 0x34, 0x12, 0x00, 0x00, 0x13, 0x27, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(BuildReadRequest(0x1234, {10003, 1, 0}), want);
    // Object, subindex and offset travel as their low 16 bits.
    const Bytes big = BuildReadRequest(1, {65536 + 107, 0x10014, 256});
    EXPECT_EQ(u16(big, 10), 107);
    EXPECT_EQ(u16(big, 12), 0x14);
    EXPECT_EQ(u16(big, 14), 256);
}

TEST(NetRequestBytes, WriteHeaderIsEighteenBytesAndSixteenForObject107) {
    Bytes payload(215);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i);
    const Bytes w = BuildWriteRequest(7, {15000, 0, 0}, payload);
    ASSERT_EQ(w.size(), 233u);
    const Bytes head{0x0D, 0, 0, 0, 0xE9, 0x00, 0x07, 0x00, 0, 0, 0x98, 0x3A, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(w.begin(), w.begin() + 18), head);
    EXPECT_EQ(Bytes(w.begin() + 18, w.end()), payload);

    // Object 107's writes leave out the last reserved pair, whoever sends
    // them (the retained area, the clock's week day).
    const Bytes sm = BuildWriteRequest(2, {107, 257, 0}, Bytes(512, 0xA5));
    ASSERT_EQ(sm.size(), 528u);
    const Bytes smHead{0x0D, 0, 0, 0, 0x10, 0x02, 0x02, 0x00, 0, 0, 0x6B, 0x00, 0x01, 0x01, 0, 0};
    EXPECT_EQ(Bytes(sm.begin(), sm.begin() + 16), smHead);
    EXPECT_EQ(Bytes(sm.begin() + 16, sm.end()), Bytes(512, 0xA5));

    // The length field is a signed 16-bit number.
    EXPECT_NO_THROW(BuildWriteRequest(1, {10003, 2, 0}, Bytes(32767 - 18)));
    EXPECT_THROW(BuildWriteRequest(1, {10003, 2, 0}, Bytes(32767 - 17)), Failure);
}

TEST(NetRequestBytes, InvokeIdWrapsAbove65535) {
    EXPECT_EQ(NextInvokeID(0), 1);
    EXPECT_EQ(NextInvokeID(65534), 65535);
    EXPECT_EQ(NextInvokeID(65535), 0);
}

TEST(NetRequestSenders, ReadAndWriteCountSeparatelyFromOne) {
    NetRig r;
    r.choosePeer();
    auto& ep = r.net.endpoint();
    ep.read({10003, 1, 0});
    Bytes rd = r.lastRequest();
    ASSERT_EQ(rd.size(), 16u);
    EXPECT_EQ(rd[6], 0x01);
    EXPECT_EQ(rd[7], 0x00);
    EXPECT_TRUE(r.f.timMscon.enabled());

    ep.write({10003, 4, 0}, Bytes(84, 1));
    const Bytes wr = r.lastRequest();
    ASSERT_EQ(wr.size(), 18u + 84u);
    EXPECT_EQ(wr[0], 0x0D);
    EXPECT_EQ(u16(wr, 6), 1);
    // The system-information write stretches the watchdog, for what follows too.
    EXPECT_EQ(r.f.timMscon.interval(), 10000);

    r.st.ReadInvokeID = 65534;
    ep.read({10003, 4, 0});
    EXPECT_EQ(u16(r.lastRequest(), 6), 65535);
    ep.read({10003, 4, 0});
    EXPECT_EQ(u16(r.lastRequest(), 6), 0);
    ep.read({10003, 4, 0});
    EXPECT_EQ(u16(r.lastRequest(), 6), 1);
    EXPECT_EQ(r.st.WriteInvokeID, 1);
}

TEST(NetRequestSenders, SlaveRowsAreReadWithConsecutiveOffsets) {
    NetRig r;
    r.choosePeer();
    // The first read of a series names its offset; the next ones leave
    // object, subindex and offset as the read before left them.
    JobRow first;
    first.job = 900;
    first.object = 10003;
    first.subindex = 14;
    first.offset = 256;
    first.send = Send::Read;
    r.net.netJobs().add(first);
    JobRow next;
    next.job = 901;
    next.send = Send::Read;
    next.offsetFrom = OffsetFrom::Builder;
    std::int32_t offsetAfter = 0;
    next.after = [&](Job& j) { offsetAfter = j.out.offset(); };
    r.net.netJobs().add(next);
    r.dispatch(900);
    r.dispatch(901);
    r.dispatch(901);
    const auto sent = r.drain();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(u16(sent[0], 14), 256);
    EXPECT_EQ(u16(sent[1], 14), 257);
    EXPECT_EQ(u16(sent[2], 14), 258);
    EXPECT_EQ(offsetAfter, 259);
    // Not for writes.
    JobRow write;
    write.job = 902;
    write.send = Send::Write;
    write.offsetFrom = OffsetFrom::Builder;
    write.build = [](Job& j) {
        j.out.resize(12);
        return true;
    };
    write.after = [&](Job& j) { offsetAfter = j.out.offset(); };
    r.net.netJobs().add(write);
    r.dispatch(902);
    EXPECT_EQ(u16(r.lastRequest(), 14), 259);
    EXPECT_EQ(offsetAfter, 259);
}

TEST(NetRequestSenders, AWriteThatCannotBeBuiltIsLoggedAndNotSent) {
    NetRig r;
    r.choosePeer();
    r.f.timMscon.setEnabled(false);
    r.net.endpoint().write({10003, 2, 0}, Bytes(40000, 0));
    r.net.endpoint().write({10003, 2, 0}, {});
    EXPECT_TRUE(r.drain().empty());
    // The counter moved on; the watchdog was not started.
    EXPECT_EQ(r.st.WriteInvokeID, 2);
    EXPECT_FALSE(r.f.timMscon.enabled());
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"WriteCmd(Form1)", "WriteCmd(Form1)"}));
}

TEST(NetRequestMemory, RemembersByServiceAndIdAndForgetsTheOldest) {
    PendingRequests p;
    p.remember(NetService::Read, 5, {10003, 2, 0});
    p.remember(NetService::Write, 5, {10003, 6, 0});
    EXPECT_EQ(p.take(NetService::Write, 5)->subindex, 6);
    EXPECT_FALSE(p.take(NetService::Write, 5).has_value());  // answered once
    EXPECT_EQ(p.take(NetService::Read, 5)->subindex, 2);
    for (std::uint16_t i = 0; i < PendingRequests::kLimit + 10; ++i) p.remember(NetService::Read, i, {1, i, 0});
    EXPECT_EQ(p.size(), PendingRequests::kLimit);
    EXPECT_FALSE(p.take(NetService::Read, 0).has_value());
    EXPECT_EQ(p.take(NetService::Read, PendingRequests::kLimit + 9)->subindex, PendingRequests::kLimit + 9);
}

}  // namespace
}  // namespace qmx::link::testing
