// What the channel buttons queue with the serial option, the network option
// and neither chosen: each queues its request for the table of the link in
// use (a request one link has no counterpart for is queued there alone),
// and with neither option nothing, but for the two buttons whose entry goes
// on the stack all the same.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "channels/jobs_port.h"
#include "link_rig.h"
#include "mainwin/jobs_port.h"

namespace qmx::channels::testing {
namespace {

using link::testing::RawRig;

// The three link selections each button is pressed under; Neither means neither option button is
// set.
enum class Choice { Serial, Network, Neither };

// Serial changes nothing, so it relies on the rig's starting choice being the serial option;
// Neither clears that option instead of setting another.
void choose(RawRig& r, Choice c) {
    if (c == Choice::Network) r.f.optComm[1].setValue(true);
    if (c == Choice::Neither) r.f.optComm[0].setValue(false);
}

// The job stack is read from slot 1 up to JobTop, bottom entry first, so an empty stack (JobTop 0)
// yields an empty list and compares equal to {}.
std::vector<int> queued(const link::JobChannel& ch) {
    std::vector<int> out;
    for (int i = 1; i <= ch.JobTop; ++i) out.push_back(ch.JobStack[static_cast<std::size_t>(i)]);
    return out;
}

// One button press with the stack expected after it under each selection; an empty list means the
// press queues nothing.
struct Case {
    const char* what;
    std::function<void(RawRig&)> press;
    std::vector<int> serial, network, neither;
};

TEST(LinkChoice, WhatTheButtonsQueue) {
    // With the network link, self-gain queues a system-info read below its write, so the read runs
    // after the write.
    const int readSysInfo = mainwin::NET_JOB_READ_SYSINFO;
    const Case cases[] = {
        {"read clock", [](RawRig& r) { r.channels.tools().cmdReclock_Click(); }, {JOB_READ_CLOCK},
         {NET_JOB_READ_CLOCK, NET_JOB_READ_WEEKDAY}, {}},
        {"write clock", [](RawRig& r) { r.channels.tools().cmdWrclock_Click(); }, {JOB_READ_CLOCK, JOB_WRITE_CLOCK},
         {NET_JOB_READ_CLOCK, NET_JOB_READ_WEEKDAY, NET_JOB_WRITE_CLOCK, NET_JOB_WRITE_WEEKDAY}, {}},
        {"lamp board", [](RawRig& r) { r.channels.tools().cmdCheckLight_Click(); }, {JOB_CHECK_LIGHT},
         {NET_JOB_CHECK_LIGHT}, {}},
        {"RAM test", [](RawRig& r) { r.channels.tools().bt_CheckRAM_Click(); }, {JOB_CHECK_RAM}, {NET_JOB_CHECK_RAM},
         {}},
        {"clear code",
         [](RawRig& r) {
             // The clear asks first; the Yes is queued before the click so the question is
             // answered and the job is pushed.
             r.dialogs.pushAnswer(platform::Answer::Yes);
             r.channels.tools().cmdClearCode_Click();
         },
         {JOB_CLEAR_CODE}, {NET_JOB_CLEAR_CODE}, {}},
        {"AQ kinds", [](RawRig& r) { r.channels.aq().bt_ReadAQType_Click(); }, {JOB_READ_AQ_TYPE},
         {NET_JOB_READ_AQ_TYPE}, {}},
        {"AQ switch states", [](RawRig& r) { r.channels.aq().bt_FreshDQ_Click(); }, {JOB_READ_AQDQ},
         {NET_JOB_READ_AQDQ}, {}},
        {"AQ zero/full read", [](RawRig& r) { r.channels.aq().bt_ReadAQZeroFull_Click(); }, {JOB_READ_AQ_ZEROFULL},
         {NET_JOB_READ_AQ_ZEROFULL}, {}},
        {"AQ zero/full write", [](RawRig& r) { r.channels.aq().bt_WriteOrOut_Click(2); },
         {JOB_WRITE_OR_OUT_AQ_ZEROFULL}, {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL}, {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL}},
        {"internal calibration", [](RawRig& r) { r.channels.Cmd_LeiCheck_Click(); }, {JOB_WRITE_LEI_CHECK},
         {NET_JOB_WRITE_LEI_CHECK}, {}},
        // The button checks the boxes before it pushes.
        {"engineering values",
         [](RawRig& r) {
             // The click checks all eleven boxes before pushing; "0" passes, so a refusal cannot
             // hide what is queued.
             for (int i = 0; i < 11; ++i) r.f.prjTxt[i].setText("0");
             r.channels.cmdWriteprj_Click();
         },
         {JOB_READ_PRJVAL, JOB_WRITE_PRJVAL}, {NET_JOB_READ_PRJVAL, NET_JOB_WRITE_PRJVAL}, {}},
        {"self-gain",
         [](RawRig& r) {
             // The self-gain click opens a message that needs an answer before anything is queued.
             r.dialogs.pushAnswer(platform::Answer::Ok);
             r.channels.CmdGainE_Click();
         },
         {JOB_WRITE_SELF_GAIN}, {readSysInfo, NET_JOB_WRITE_SELF_GAIN}, {JOB_WRITE_SELF_GAIN}},
    };
    // Each case and selection gets a fresh rig, so no stack or dialog answer carries over between
    // presses.
    for (const Case& c : cases) {
        for (Choice choice : {Choice::Serial, Choice::Network, Choice::Neither}) {
            SCOPED_TRACE(std::string(c.what) + (choice == Choice::Serial    ? " serial"
                                                : choice == Choice::Network ? " network"
                                                                            : " neither"));
            RawRig r;
            choose(r, choice);
            // Emptying the stack first keeps anything the rig queued before the press out of the
            // comparison.
            r.st.MainChannel.clear();
            c.press(r);
            const auto& want = choice == Choice::Serial ? c.serial : choice == Choice::Network ? c.network : c.neither;
            EXPECT_EQ(queued(r.st.MainChannel), want);
            // Every press, including those that queue nothing, must also leave no log line.
            EXPECT_TRUE(r.logTags().empty());
        }
    }
}

}  // namespace
}  // namespace qmx::channels::testing
