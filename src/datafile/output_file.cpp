#include "datafile/output_file.h"

#include <QSaveFile>

namespace kvn {

namespace {

class ReplacingFile : public OutputFile {
public:
    explicit ReplacingFile(const QString& path) : mFile(path) { mFile.setDirectWriteFallback(false); }

    bool open() { return mFile.open(QIODevice::WriteOnly); }

    bool write(const char* data, std::int64_t size) override
    {
        if (mFailed)
            return false;
        while (size > 0) {
            const qint64 n = mFile.write(data, size);
            if (n <= 0) {
                mFailed = true;
                mError = mFile.errorString();
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }

    bool commit() override
    {
        if (mFailed) {
            discard();
            return false;
        }
        if (mFile.commit())
            return true;
        mError = mFile.errorString();
        return false;
    }

    void discard() override
    {
        mFailed = true;
        if (mFile.isOpen()) {
            mFile.cancelWriting();
            mFile.commit(); // with writing cancelled this removes the temporary file
        }
    }

    QString errorString() const override { return mError.isEmpty() ? mFile.errorString() : mError; }

private:
    QSaveFile mFile;
    bool mFailed = false;
    QString mError;
};

} // namespace

std::unique_ptr<OutputFile> openReplacingFile(const QString& path, QString* error)
{
    auto f = std::make_unique<ReplacingFile>(path);
    if (!f->open()) {
        if (error)
            *error = f->errorString();
        return nullptr;
    }
    return f;
}

} // namespace kvn
