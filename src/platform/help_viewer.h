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

// %1 the help file, %2 the folder of its pages.
inline const QString kNoHelpDocument =
    QStringLiteral("未安装帮助文档：找不到帮助文件“%1”，也找不到帮助页文件夹“%2”。");
// %1 the page.
inline const QString kHelpNotOpened = QStringLiteral("无法打开帮助文档“%1”：没有能显示它的程序。");
inline const QString kHelpTitle = QStringLiteral("帮助");

// Opens the page with the desktop's viewer. With no help document installed, or no viewer
// that opens it, the user is told so (kNoHelpDocument, kHelpNotOpened) instead of nothing
// happening.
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
