#pragma once

// The help viewer: the help at a context id. The ids are those the menus and the
// settings dialogs pass; whatever help set takes the place of the original help file
// is found by them.

#include <QString>

#include <cstdint>
#include <vector>

namespace kvn::platform {

inline const QString kHelpFileName = QStringLiteral("KVN7720电化学工作站帮助系统.hlp");

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void showTopic(std::int32_t contextId) = 0;
};

// The page of a context id: in the folder next to the help file that bears its base
// name, "<id>.html"; the contents page "0.html" when the id has no page of its own; the
// help file itself when there is no help folder.
QString helpPage(const QString& helpFile, std::int32_t contextId);

// Opens the page with the desktop's viewer. A missing page or viewer shows nothing.
class DesktopHelpViewer : public HelpViewer {
public:
    explicit DesktopHelpViewer(QString helpFile) : mHelpFile(std::move(helpFile)) {}
    void showTopic(std::int32_t contextId) override;

private:
    QString mHelpFile;
};

// Records the ids asked for (tests).
class RecordingHelpViewer : public HelpViewer {
public:
    void showTopic(std::int32_t contextId) override { ids.push_back(contextId); }
    std::vector<std::int32_t> ids;
};

} // namespace kvn::platform
