/*
 * Puts two ways of replacing a file behind one interface: QSaveFile with a failure latch, and
 * ReplacingWrite, to which calls are passed straight on. A caller gets an object that is already
 * open, writes to it in as many pieces as it likes, and ends with commit or discard. Both
 * factories share one template, so an output that failed to open is never handed out.
 */
#include "datafile/output_file.h"

#include "core/safe_files.h"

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
        // One call may take only part of the data: if 6 of 10 bytes go, the next pass offers the
        // other 4. A size of 0 writes nothing and succeeds.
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
        // Latched even without an error, so a later write or commit returns false; a second
        // discard finds the file closed.
        mFailed = true;
        if (mFile.isOpen()) {
            mFile.cancelWriting();
            mFile.commit(); // with writing cancelled this removes the temporary file
        }
    }

    // The text kept from a failed write or commit comes first; a failed open has only QSaveFile's
    // own.
    QString errorString() const override { return mError.isEmpty() ? mFile.errorString() : mError; }

private:
    QSaveFile mFile;
    bool mFailed = false;
    QString mError;
};

class ProgramNamedFile : public OutputFile {
public:
    explicit ProgramNamedFile(const QString& path) : mFile(path) {}
    bool open() { return mFile.open(); }
    bool write(const char* data, std::int64_t size) override { return mFile.write(data, size); }
    bool commit() override { return mFile.commit(); }
    void discard() override { mFile.discard(); }
    QString errorString() const override { return mFile.errorString(); }

private:
    ReplacingWrite mFile;
};

// error may be null, and is left alone on success.
template <typename File>
std::unique_ptr<OutputFile> openOutput(const QString& path, QString* error)
{
    auto f = std::make_unique<File>(path);
    if (!f->open()) {
        if (error)
            *error = f->errorString();
        return nullptr;
    }
    return f;
}

} // namespace

std::unique_ptr<OutputFile> openReplacingFile(const QString& path, QString* error)
{
    return openOutput<ReplacingFile>(path, error);
}

std::unique_ptr<OutputFile> openProgramNamedFile(const QString& path, QString* error)
{
    return openOutput<ProgramNamedFile>(path, error);
}

} // namespace kvn
