/*
 * Replaces the combo box, the entry field, the range settings and the message window with plain
 * objects whose members a test can set and read. ScopedUser registers the last two as the current
 * ones while it lives.
 */
#pragma once

// Stand-ins for the windows and settings the technique logic works on.

#include "core/user_messages.h"
#include "technique/current_range.h"
#include "technique/entry_check.h"

#include <QStringList>

namespace kvn::test {

struct FakeRangeSettings : RangeSettings {
    bool expander = false;
    bool highCellVoltage = false;
    std::int32_t model = 0;
    // Counts the calls, so a switch-off can be told from a flag that was false from the start.
    int switchedOff = 0;

    bool gf_Expander() const override { return expander; }
    bool gHighCellVoltage() const override { return highCellVoltage; }
    void switchOffHighCellVoltage() override
    {
        ++switchedOff;
        highCellVoltage = false;
    }
    std::int32_t gModelCode() const override { return model; }
};

struct FakeCombo : ScaleCombo {
    QString text;
    QStringList items;
    // Empties the list but leaves text as it was.
    void clear() override { items.clear(); }
    void setText(const QString& t) override { text = t; }
    void addItem(const QString& t) override { items << t; }
};

struct FakeEntry : EntryField {
    QString value;
    std::uint32_t colour = 0x123456; // neither red, green nor black
    int focused = 0;
    QString text() const override { return value; }
    void setText(const QString& t) override { value = t; }
    void setTextColor(std::uint32_t rgb) override { colour = rgb; }
    void setFocus() override { ++focused; }
};

// Installs a scripted user and fake settings for one test and removes them afterwards.
struct ScopedUser {
    ScriptedMessages messages;
    FakeRangeSettings settings;
    ScopedUser()
    {
        UserMessages::setCurrent(&messages);
        RangeSettings::setCurrent(&settings);
    }
    ~ScopedUser()
    {
        // Runs before the two members are destroyed, so no pointer to a dead object stays
        // registered. It sets null, not the earlier values, so scopes must not be nested.
        UserMessages::setCurrent(nullptr);
        RangeSettings::setCurrent(nullptr);
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& s : messages.shown)
            out << s.text;
        return out;
    }
};

} // namespace kvn::test
