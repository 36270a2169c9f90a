#pragma once

#include <QString>

#include <optional>

namespace kvn::platform {

// The few registry values the program reads, kept in the settings store: the value
// `name` under key "SOFTWARE\A\B" is the entry "registry/SOFTWARE/A/B/name".
class RegistryStore {
public:
    explicit RegistryStore(QString settingsFile) : mFile(std::move(settingsFile)) {}

    std::optional<QString> value(const QString& key, const QString& name) const;
    void setValue(const QString& key, const QString& name, const QString& value);

private:
    QString mFile;
};

// Starts a program by its path with no arguments and no shell; false when it did not start.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool start(const QString& program) = 0;
};

class DetachedStarter : public ProgramStarter {
public:
    bool start(const QString& program) override;
};

// The system information tool: the value "MSINFO" under
// "SOFTWARE\Microsoft\Shared Tools\MSINFO", else the value "PATH" under
// "SOFTWARE\Microsoft\Shared Tools Location" with "\MSINFO32.EXE" appended. Empty when
// neither is set.
QString findSystemInfoTool(const RegistryStore& registry);

// Looks the tool up and starts it; false when none is found or it did not start.
bool startSystemInfoTool(const RegistryStore& registry, ProgramStarter& starter);

} // namespace kvn::platform
