// A job carries its own argument: whatever runs between its push and its
// dispatch (another job pushed on top, a reply branch that sets JobArg),
// the job sends the argument it was pushed with. With nothing in between
// the bytes are those a pusher setting JobArg would have sent.
#include "net_rig.h"

namespace qmx::link::testing {
namespace {

// The AQ zero/full read (network job 15) takes its offset from its entry;
// each row pushes it with an argument, lets something run first and looks
// at the offset of the request it sends.
struct NetCase {
    const char* name;
    std::int32_t arg;
    std::function<void(NetRig&)> between;
};

TEST(JobArgument, NetworkJobSendsItsOwnOffsetWhateverRanBefore) {
    const std::vector<NetCase> cases = {
        {"nothing in between", 5, [](NetRig&) {}},
        {"a job with a fixed offset pushed on top", 3,
         [](NetRig& r) { r.st.MainChannel.push(pages::NET_JOB_READ_SM); }},
        {"a slave-row read pushed on top", 3,
         [](NetRig& r) { r.st.MainChannel.push(pages::NET_JOB_READ_SLAVE_INFO, 256); }},
        {"a write reply that sets JobArg arrives first", 4,
         [](NetRig& r) {
             // A block-count write is outstanding; its acknowledgement sets
             // JobArg to 0.
             r.net.endpoint().write({common::OBJ_USER_BLOCK, 1, r.st.JobArg}, Bytes{1, 0});
             r.drain();
             r.answer(reply(0x4D, static_cast<std::uint16_t>(r.st.WriteInvokeID)));
             ASSERT_EQ(r.st.JobArg, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetRig r;
        r.choosePeer();
        r.st.MainChannel.push(channels::NET_JOB_READ_AQ_ZEROFULL, c.arg);
        c.between(r);
        while (r.st.MainChannel.JobTop > 0) r.link.Timer1_Timer();
        std::vector<int> offsets;
        for (const auto& q : r.drain())
            if (u16(q, 10) == common::OBJ_USER_BLOCK && u16(q, 12) == 15) offsets.push_back(u16(q, 14));
        EXPECT_EQ(offsets, std::vector<int>{c.arg});
    }
}

TEST(JobArgument, SlaveRowsAdvanceInTheirOwnEntries) {
    NetRig r;
    r.choosePeer();
    for (std::int32_t row : {258, 257, 256}) r.st.MainChannel.push(pages::NET_JOB_READ_SLAVE_INFO, row);
    while (r.st.MainChannel.JobTop > 0) r.link.Timer1_Timer();
    std::vector<int> offsets;
    for (const auto& q : r.drain()) offsets.push_back(u16(q, 14));
    EXPECT_EQ(offsets, (std::vector<int>{256, 257, 258}));
    // The reader still counts on after each request, as the sender does.
    EXPECT_EQ(r.st.JobArg, 259);
}

// The lamp-board check (serial job 44) shows its status by its argument:
// 1 switches the check on, 0 off.
TEST(JobArgument, SerialStatusFollowsTheEntryEvenAfterAReplyResetJobArg) {
    struct SerialCase {
        const char* name;
        std::int32_t arg;
        bool replyBetween;
        const char* status;
    };
    const std::vector<SerialCase> cases = {
        {"switch off, nothing in between", 0, false, "正在写禁止灯板自动检测功能"},
        {"switch on, nothing in between", 1, false, "正在写使能灯板自动检测功能"},
        // The block-count reply sets JobArg to 0 before the job runs.
        {"switch on, a reply that sets JobArg arrives first", 1, true, "正在写使能灯板自动检测功能"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawRig r;
        r.st.MainChannel.seed(channels::JOB_CIRCULAR_READ, {});
        r.st.MainChannel.push(channels::JOB_CHECK_LIGHT, c.arg);
        if (c.replyBetween) {
            r.reply(46, {0, 0});
            ASSERT_EQ(r.st.JobArg, 0);
        }
        r.link.Timer1_Timer();
        EXPECT_EQ(r.f.Text2.text(), c.status);
        EXPECT_EQ(r.st.JobArg, c.arg);
    }
}

}  // namespace
}  // namespace qmx::link::testing
