#pragma once
// A date/time picker: holds one date and time of day. The date part is set
// as year, month and day at once and the time part as hour, minute and
// second at once; an impossible value (a 30 February, a month of 13, an
// hour of 24, a year outside 1601..9999) fails with the invalid-property-
// value failure and leaves the picker as it was. Change is raised when the
// value really changes, by the program or by the user.
#include <functional>

#include "ui/control.h"

namespace qmx::ui {

class DTPicker : public Widget {
public:
    DTPicker(Container& parent, std::string name, int index = -1);
    std::string_view kind() const override { return "DTPicker"; }

    static constexpr int kMinYear = 1601;
    static constexpr int kMaxYear = 9999;

    DateTime value() const;
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    // Day of the week of the date: 1 Sunday, 2 Monday, ..., 7 Saturday.
    int weekday() const;

    void setDate(int year, int month, int day);
    void setTime(int hour, int minute, int second);

    // The user picks a date or a time; false when the picker cannot be
    // reached. An impossible value fails as above.
    bool pickDate(int year, int month, int day);
    bool pickTime(int hour, int minute, int second);

    std::function<void()> onChange;

    void describe(const PropertyVisitor& v) const override;

    static bool validDate(int year, int month, int day);
    static bool validTime(int hour, int minute, int second);
    // 1 Sunday .. 7 Saturday, for a valid date.
    static int weekdayOf(int year, int month, int day);

protected:
    bool focusable() const override { return true; }
    void saveDesign() override;
    void restoreDesign() override;

private:
    void assign(const DateTime& v);
    DateTime v_, design_;
};

}  // namespace qmx::ui
