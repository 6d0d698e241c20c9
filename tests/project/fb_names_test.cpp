/*
 * Checks the per-kind tables that map a signed parameter index to a name. Index 1 is "Character",
 * index 2 is "MODE", names run up to each kind's last index, and anything outside gives an empty
 * string. Some rows are compared entry by entry, and trailing blanks are pinned to the names that
 * carry them. OR/XOR, ADD/SUB and MUL/DIV are checked to give identical names for every index from
 * -1 to 12.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "project/fb_names.h"

using namespace qmx::project;

namespace {

using Table = std::string (*)(std::int32_t);

// Names the kind for tracing and gives its lookup function, its last valid index and the name
// stored there.
struct Row {
    const char* kind;
    Table table;
    int last;
    const char* lastName;
};

// Last index and last name of every kind's table, as the kinds' parameter
// lists give them.
const Row kRows[] = {
    {"AI", QMX5K_AI_Obj, 12, "FIELD_VALUE"},     {"PID", QMX5K_PID_Obj, 20, "OPTIONAL"},
    {"AO", QMX5K_AO_Obj, 12, "BKCAL_OUT"},       {"DI", QMX5K_DI_Obj, 5, "OPTIONAL"},
    {"DO", QMX5K_DO_Obj, 7, "WORK_TYPE"},        {"AND", QMX5K_AND_Obj, 6, "OPTIONAL"},
    {"OR", QMX5K_OR_Obj, 5, "OUT"},              {"XOR", QMX5K_XOR_Obj, 5, "OUT"},
    {"CMP", QMX5K_CMP_Obj, 10, "CMPVALUE"},      {"ADD", QMX5K_ADD_Obj, 7, "COEFFICIENT2"},
    {"SUB", QMX5K_SUB_Obj, 7, "COEFFICIENT2"},   {"MUL", QMX5K_MUL_Obj, 6, "COEFFICIENT1"},
    {"DIV", QMX5K_DIV_Obj, 6, "COEFFICIENT1"},   {"SQRT", QMX5K_SQRT_Obj, 4, "OUT"},
    {"DTRIG", QMX5K_DTRIG_Obj, 9, "TRIG_TYPE"},  {"TIMER", QMX5K_TIMER_Obj, 10, "WORK_TYPE"},
    {"COUNT", QMX5K_COUNT_Obj, 11, "WORK_TYPE"}, {"O2MB", QMX5K_O2MB_Obj, 6, "OPTIONAL"},
    {"O2MF", QMX5K_O2MF_Obj, 5, "OUT2"},         {"H_CNT", QMX5K_H_CNT_Obj, 12, "COUNT"},
    {"TREND", QMX5K_TREND_Obj, 7, "MAX"},        {"FUZZ", QMX5K_FUZZ_Obj, 7, "OUT"},
};

}  // namespace

TEST(FbNames, EveryTableHasItsFirstAndLastNameAndNothingOutside) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(r.table(1), "Character");
        EXPECT_EQ(r.table(2), "MODE");
        EXPECT_EQ(r.table(r.last), r.lastName);
        // last + 1 is the first index past the table.
        EXPECT_EQ(r.table(r.last + 1), "");
        EXPECT_EQ(r.table(0), "");
        EXPECT_EQ(r.table(-1), "");
        // The int extremes must return empty like any other out-of-range index.
        EXPECT_EQ(r.table(INT_MIN), "");
        EXPECT_EQ(r.table(INT_MAX), "");
    }
}

TEST(FbNames, WholeRowsOfSomeKinds) {
    struct Full {
        Table table;
        std::vector<std::string> names;
    };
    const Full rows[] = {
        {QMX5K_PID_Obj, {"Character", "MODE", "PV", "SP", "OUT", "PV_SCALE", "IN", "CAS_IN", "GAIN", "RESET",
                         "BAL_TIME", "RATE", "BKCAL_IN", "OUT_HI_LIM", "OUT_LO_LIM", "BKCAL_OUT", "PWM_OUT",
                         "CTRLAREA", "WORK_TYPE", "OPTIONAL"}},
        {QMX5K_AO_Obj, {"Character", "MODE", "PV", "SP", "OUT", "PV_SCALE", "XD_SCALE", "READ_BACK", "CAS_IN",
                        "SP_HI_LIM", "SP_LO_LIM ", "BKCAL_OUT"}},
        {QMX5K_CMP_Obj, {"Character", "MODE", "IN_P", "IN_N", "OUT_G", "OUT_L", "OUT_E", "OUT_T", "AREA",
                         "CMPVALUE"}},
        {QMX5K_COUNT_Obj, {"Character", "MODE", "CLK_U", "CLK_D", "RST", "PT", "OUT", "OUT_NOT", "PV", "SP",
                           "WORK_TYPE"}},
        {QMX5K_H_CNT_Obj, {"Character", "MODE", "SP", "COEFFICIENT ", "COUNT_F", "SAVE_FLAG", "START_DATE",
                           "END_DATE", "OUT", "PV", "FREQ", "COUNT"}},
        {QMX5K_TREND_Obj, {"Character", "MODE", "CHNL_INDEX", "EN ", "OUT", "CHNL_DATA ", "MAX"}},
        {QMX5K_FUZZ_Obj, {"Character", "MODE", "PV_SCALE", "OUT_SCALE ", "TAB", "IN ", "OUT"}},
        {QMX5K_DTRIG_Obj, {"Character", "MODE", "CLK", "IN", "OUT", "OUT_NOT", "SET", "RST", "TRIG_TYPE"}},
        {QMX5K_TIMER_Obj, {"Character", "MODE", "EN", "RST", "PT", "OUT", "OUT_NOT", "PV", "SP", "WORK_TYPE"}},
    };
    // Names are 1-based: names[i] is the table entry at i + 1.
    for (const Full& f : rows) {
        for (std::size_t i = 0; i < f.names.size(); ++i) {
            EXPECT_EQ(f.table(static_cast<std::int32_t>(i + 1)), f.names[i]) << "index " << i + 1;
        }
    }
}

// A trailing blank is part of the stored name. Entries with the same or a neighbouring name (AO
// 10, TIMER 3, AI 6) have none.
TEST(FbNames, TrailingBlanksBelongOnlyToTheNamesThatHaveThem) {
    EXPECT_EQ(QMX5K_AO_Obj(11), "SP_LO_LIM ");
    EXPECT_EQ(QMX5K_AO_Obj(10), "SP_HI_LIM");
    EXPECT_EQ(QMX5K_H_CNT_Obj(4), "COEFFICIENT ");
    EXPECT_EQ(QMX5K_TREND_Obj(4), "EN ");
    EXPECT_EQ(QMX5K_TIMER_Obj(3), "EN");
    EXPECT_EQ(QMX5K_TREND_Obj(6), "CHNL_DATA ");
    EXPECT_EQ(QMX5K_FUZZ_Obj(4), "OUT_SCALE ");
    EXPECT_EQ(QMX5K_AI_Obj(6), "OUT_SCALE");
    EXPECT_EQ(QMX5K_FUZZ_Obj(6), "IN ");
    for (Table t : {QMX5K_SQRT_Obj, QMX5K_O2MB_Obj, QMX5K_O2MF_Obj}) EXPECT_EQ(t(3), "IN");
    EXPECT_EQ(QMX5K_DTRIG_Obj(4), "IN");
    EXPECT_EQ(QMX5K_PID_Obj(7), "IN");
}

TEST(FbNames, SisterKindsNameAlikeAndLogicInputsDifferFromArithmeticOnes) {
    // These tables end at 5, 7 and 6, so -1 to 12 covers out-of-range indexes on both sides.
    for (int i = -1; i <= 12; ++i) {
        EXPECT_EQ(QMX5K_XOR_Obj(i), QMX5K_OR_Obj(i)) << i;
        EXPECT_EQ(QMX5K_SUB_Obj(i), QMX5K_ADD_Obj(i)) << i;
        EXPECT_EQ(QMX5K_DIV_Obj(i), QMX5K_MUL_Obj(i)) << i;
    }
    // Logic kinds name their inputs IN1 and IN2, while arithmetic kinds use IN_1 and IN_2.
    EXPECT_EQ(QMX5K_AND_Obj(3), "IN1");
    EXPECT_EQ(QMX5K_OR_Obj(4), "IN2");
    EXPECT_EQ(QMX5K_ADD_Obj(3), "IN_1");
    EXPECT_EQ(QMX5K_MUL_Obj(4), "IN_2");
    // MUL ends at 6, and O2MF and OR end at 5, so these indexes are past the end.
    EXPECT_EQ(QMX5K_MUL_Obj(7), "");
    EXPECT_EQ(QMX5K_O2MF_Obj(6), "");
    EXPECT_EQ(QMX5K_OR_Obj(6), "");
}
