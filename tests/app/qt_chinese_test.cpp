/*
 * Builds message boxes and file dialogs and reads the texts off their widgets, with Qt's Chinese
 * translation installed and without it. The message boxes must read the same in both states,
 * whereas the file dialogs turn Chinese with the translation and stay English when it cannot be
 * loaded. The fixture holds the translator that installQtChinese returns, and its TearDown removes
 * it and resets the default locale, so no test inherits the language of the one before.
 */
#include "app/qt_chinese.h"
#include "app/qt_user_messages.h"
#include "qt_application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::app;

namespace {

QStringList texts(const QList<QAbstractButton*>& buttons)
{
    QStringList t;
    for (const QAbstractButton* b : buttons)
        t << b->text();
    // Button order in a box depends on the platform style, so the texts are compared sorted.
    // Sorting goes by character code, which is why the expected lists put 取消 before 否 and 否 before
    // 是.
    t.sort();
    return t;
}

// Every text a file dialog shows on its labels and buttons, mnemonics left out.
QString dialogTexts(QFileDialog& d)
{
    QStringList t;
    for (const QLabel* l : d.findChildren<QLabel*>())
        t << l->text();
    for (const QPushButton* b : d.findChildren<QPushButton*>())
        t << b->text();
    // Dropping the ampersand turns a button text such as "保存(&S)" into "保存(S)", the form the tests
    // look for.
    return t.join(QLatin1Char('|')).remove(QLatin1Char('&'));
}

class QtChinese : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Null when no test step installed a translation or when loading it failed.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(QLocale::c());
    }
    QTranslator* translator = nullptr;
};

TEST_F(QtChinese, TheBoxesReadAsTheProgramsWithOrWithoutQtsTranslation)
{
    struct Case {
        MsgButtons buttons;
        QStringList shown;
    };
    const Case cases[] = {
        {MsgButtons::YesNo, {QStringLiteral("否"), QStringLiteral("是")}},
        {MsgButtons::OkCancel, {QStringLiteral("取消"), QStringLiteral("确定")}},
        {MsgButtons::YesNoCancel, {QStringLiteral("取消"), QStringLiteral("否"), QStringLiteral("是")}},
        {MsgButtons::RetryCancel, {QStringLiteral("取消"), QStringLiteral("重试")}},
    };
    // The untranslated pass has to come first, because an installed translator stays until
    // TearDown.
    for (int translated = 0; translated < 2; ++translated) {
        if (translated)
            translator = installQtChinese(*QCoreApplication::instance());
        for (const Case& c : cases) {
            const auto box = makeMessageBox(QStringLiteral("保存数据？"), QStringLiteral("KVN7720"),
                                            MsgIcon::Question, c.buttons, MsgAnswer::Cancel);
            EXPECT_EQ(texts(box->buttons()), c.shown) << "translated " << translated;
        }
    }
}

TEST_F(QtChinese, TheCommonDialogsSpeakChinese)
{
    translator = installQtChinese(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translation is not installed";
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);

    const auto save = makeFileDialog(QFileDialog::AcceptSave, QStringLiteral("另存为"),
                                     QStringLiteral("数据文件 (*.kv8)"), QDir::tempPath());
    const QString saveTexts = dialogTexts(*save);
    // The texts are read from child widgets, which a native dialog would not have.
    EXPECT_TRUE(save->testOption(QFileDialog::DontUseNativeDialog));
    for (const char* want : {"查找范围", "文件名称", "文件类型", "保存(S)", "取消"})
        EXPECT_TRUE(saveTexts.contains(QString::fromUtf8(want))) << want << " not in " << saveTexts.toStdString();
    EXPECT_FALSE(saveTexts.contains(QStringLiteral("Look in"))) << saveTexts.toStdString();

    const auto open = makeFileDialog(QFileDialog::AcceptOpen, QStringLiteral("打开"),
                                     QStringLiteral("数据文件 (*.kv8)"), QDir::tempPath());
    EXPECT_TRUE(dialogTexts(*open).contains(QStringLiteral("打开(O)"))) << dialogTexts(*open).toStdString();
}

TEST_F(QtChinese, AMissingTranslationLeavesQtsEnglishTexts)
{
    QTemporaryDir empty;
    // An empty folder holds no translation to load, so the result is null.
    translator = installQtChinese(*QCoreApplication::instance(), empty.path());
    EXPECT_EQ(translator, nullptr);
    const auto save = makeFileDialog(QFileDialog::AcceptSave, QStringLiteral("另存为"),
                                     QStringLiteral("数据文件 (*.kv8)"), QDir::tempPath());
    EXPECT_TRUE(dialogTexts(*save).contains(QStringLiteral("Look in"))) << dialogTexts(*save).toStdString();
}

} // namespace
