/*
 * Tests GetParaName, which turns an object number and a 1-based parameter number into
 * "KIND<n>.PARAM". It covers the function-block range 1..119 and the slave ranges for QMX6K
 * (1000..1046), VELMOR (1250..1285) and QMX4K (1300..1307). A parameter missing from the table
 * leaves only "KIND<n>.", and an object outside every range gives an empty string. It also checks
 * each slave name table at its bounds, and checks that the function-block ranges follow the
 * instance counts of the record kinds.
 */
#include <gtest/gtest.h>

#include "project/frame.h"
#include "project/naming.h"
#include "project_fixture.h"

namespace qmx::project {
namespace {

using testing::ProjectTest;

using NamingTest = ProjectTest;

// The instance number is the offset into the kind's range: object 6 is AI5 because AI starts at 1,
// and 1016 is PID8 because QMX6K PID starts at 1008. Trailing blanks in names such as
// "AO1.SP_LO_LIM " are part of the expected text.
TEST_F(NamingTest, NamesLinkEndsAcrossAllRanges) {
    struct Case {
        std::int32_t obj, param;
        const char* name;
    } cases[] = {
        {1, 1, "AI0.Character"},
        {6, 12, "AI5.FIELD_VALUE"},
        {14, 20, "PID7.OPTIONAL"},
        {42, 6, "AND9.OPTIONAL"},
        {117, 12, "H_CNT0.COUNT"},
        {16, 11, "AO1.SP_LO_LIM "},
        {118, 3, "TREND0.CHNL_INDEX"},
        {119, 7, "FUZZ0.OUT"},
        {93, 3, "TIMER0.EN"},
        {100, 11, "COUNT3.WORK_TYPE"},
        {1000, 3, "QMX6K.AI0.OUT"},
        {1000, 10, "QMX6K.AI0.OUT_SCALE "},
        {1016, 1, "QMX6K.PID8.CTRL_MODE"},
        {1037, 8, "QMX6K.AI_H0.OUT8"},
        {1038, 8, "QMX6K.AI_L0.OUT8"},
        {1046, 7, "QMX6K.SHIELD7.OUT2"},
        {1250, 1, "VELMOR.DI0.OUT"},
        {1273, 1, "VELMOR.DI23.OUT"},
        {1274, 1, "VELMOR.DO0.IN"},
        {1285, 2, "VELMOR.DO11.OUT"},
        {1300, 1, "QMX4K.AI0.OUT"},
        {1300, 7, "QMX4K.AI0.OUT_SCALE"},
        {1307, 5, "QMX4K.AI7.LOW_ALM_LIM"},
        // A parameter the table does not hold leaves the dot.
        {1, 0, "AI0."},
        {1, 13, "AI0."},
        {1, -1, "AI0."},
        {1017, 2, "QMX6K.DI0."},
        {1274, 3, "VELMOR.DO0."},
        {1008, 15, "QMX6K.PID0."},
        // No range, no text at all.
        {0, 1, ""},
        {-1, 1, ""},
        {120, 1, ""},
        {999, 1, ""},
        {1047, 1, ""},
        {1249, 1, ""},
        {1286, 1, ""},
        {1299, 1, ""},
        {1308, 1, ""},
    };
    // No lookup may write to the error log, including lookups that miss.
    for (const Case& c : cases) EXPECT_EQ(GetParaName(log_, c.obj, c.param), c.name) << c.obj << "/" << c.param;
    EXPECT_TRUE(logLines().empty());
}

TEST_F(NamingTest, SlaveTablesFirstLastAndOutside) {
    struct Case {
        std::string (*table)(std::int32_t);
        std::int32_t last;
        const char* first;
        const char* lastName;
    } cases[] = {
        {&QMX6K_AI_Obj, 11, "SENSOR", "PRE_ALM"},
        {&QMX6K_PID_Obj, 14, "CTRL_MODE", "CTRL_WORD"},
        {&QMX6K_DI_Obj, 1, "OUT", "OUT"},
        {&QMX6K_AND_Obj, 6, "IN1", "OUT_OPTION"},
        {&QMX6K_OR_Obj, 6, "IN1", "OUT_OPTION"},
        {&QMX6K_AI_H_Obj, 8, "OUT1", "OUT8"},
        {&QMX6K_AI_L_Obj, 8, "OUT1", "OUT8"},
        {&QMX6K_SHIELD_Obj, 7, "BYTE", "OUT2"},
        {&VELMOR_DI_Obj, 1, "OUT", "OUT"},
        {&VELMOR_DO_Obj, 2, "IN", "OUT"},
        {&ADAM4017_AI_Obj, 7, "OUT", "OUT_SCALE"},
    };
    // Each table is 1-based: 1 and the last index give names, while 0, -1 and last + 1 give an
    // empty string.
    for (const Case& c : cases) {
        EXPECT_EQ(c.table(1), c.first);
        EXPECT_EQ(c.table(c.last), c.lastName);
        EXPECT_EQ(c.table(c.last + 1), "");
        EXPECT_EQ(c.table(0), "");
        EXPECT_EQ(c.table(-1), "");
    }
    // The trailing blanks belong to these QMX6000 AI names only.
    EXPECT_EQ(QMX6K_AI_Obj(4), "HIGH_ALM_OUT ");
    EXPECT_EQ(QMX6K_AI_Obj(5), "LOW_ALM_OUT");
    EXPECT_EQ(QMX6K_AI_Obj(7), "HIGH_ALM_LIM");
    EXPECT_EQ(QMX6K_AI_Obj(8), "LOW_ALM_LIM ");
    EXPECT_EQ(QMX6K_AI_Obj(10), "OUT_SCALE ");
    EXPECT_EQ(ADAM4017_AI_Obj(2), "HIGH_ALM_OUT");
    EXPECT_EQ(ADAM4017_AI_Obj(5), "LOW_ALM_LIM");
    EXPECT_EQ(QMX6K_PID_Obj(9), "AI_IN");
    EXPECT_EQ(QMX6K_SHIELD_Obj(4), "IN_H_OPERATION");
}

// Walks the function-block record kinds in order alongside kNamingRanges. Each range must start
// right after the previous one and hold exactly as many numbers as that kind's instance count.
// This only holds if kNamingRanges lists these ranges first and in the same kind order.
TEST(NamingRanges, FunctionBlockRangesFollowTheInstanceCountsOfTheImage) {
    std::int32_t next = 1;
    std::size_t range = 0;
    for (std::size_t k = static_cast<std::size_t>(kFirstFbKind); k <= static_cast<std::size_t>(kLastFbKind); ++k) {
        const NamingRange& r = kNamingRanges[range++];
        EXPECT_EQ(r.first, next) << r.kindText;
        EXPECT_EQ(r.last - r.first + 1, kRecordKinds[k].count) << r.kindText;
        next = r.last + 1;
    }
    // Starting at 1, the counts must add up so that the last range ends at 119.
    EXPECT_EQ(next, 120);
}

}  // namespace
}  // namespace qmx::project
