#include "base/xml/xmlprintpieces.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <exception>
#include <thread>

#include <tinyxml.h>

#include "base/codec/codeckeys.h"
#include "base/codec/codeckeysscope.h"
#include "base/codec/pfilecryptov1.h"
#include "base/files/pfile.h"

namespace {

// Text is handed on in pieces of whole enciphered-file blocks, enough of them for the blocks of
// one piece to be encoded side by side.
constexpr size_t kPiece = 16 * size_t(PFILE_CRYPTO_BLOCK_SIZE);

bool WriteAll(PFile *file, const char *data, size_t length)
{
    while (length) {
        const uint32_t piece = length > (size_t(1) << 30) ? uint32_t(1) << 30 : uint32_t(length);
        uint32_t done = 0;
        if (file->Write(data, piece, done) != PFILE_SUCCESS || done == 0 || done > piece)
            return false;
        data += done;
        length -= done;
    }
    return true;
}

// Writes the pieces handed to it, in order, on a thread of its own that codes with the keys of
// the thread that made it; without a thread (none could be started) it writes each at once.
class PieceWriter {
public:
    explicit PieceWriter(PFile *file) : m_file(file), m_keys(GetCodecKeys())
    {
        try {
            m_thread = std::thread(&PieceWriter::Run, this);
        } catch (const std::exception &) {
            // No thread: each piece is written as it comes.
        }
    }
    ~PieceWriter()
    {
        Finish();
        WipeCodecKeys(m_keys);
    }
    PieceWriter(const PieceWriter &) = delete;
    PieceWriter &operator=(const PieceWriter &) = delete;

    void Hand(std::string piece)
    {
        if (!m_thread.joinable()) {
            m_ok = m_ok && WriteAll(m_file, piece.data(), piece.size());
            return;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_pieces.push_back(std::move(piece));
        }
        m_wake.notify_one();
    }

    // Waits until every piece is written; false when a write failed.
    bool Finish()
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_finished = true;
            }
            m_wake.notify_one();
            m_thread.join();
        }
        return m_ok;
    }

private:
    void Run()
    {
        CodecKeysScope scope(m_keys);
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return m_finished || !m_pieces.empty(); });
            if (m_pieces.empty())
                return;
            std::string piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            hold.unlock();
            // After a failure the rest is dropped: the save fails as a whole.
            const bool ok = m_ok && WriteAll(m_file, piece.data(), piece.size());
            hold.lock();
            m_ok = ok;
        }
    }

    PFile *m_file;
    CodecKeys m_keys;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::string> m_pieces;
    bool m_finished = false;
    bool m_ok = true; // written by the thread under the lock, read after it ends
    std::thread m_thread;
};

// The library's printer, handing its text on whenever a piece is complete.
class PiecePrinter : public TiXmlPrinter {
public:
    explicit PiecePrinter(PieceWriter &writer) : m_writer(writer)
    {
        SetIndent("    ");
        SetLineBreak("\n");
    }

    bool VisitExit(const TiXmlElement &element) override
    {
        const bool more = TiXmlPrinter::VisitExit(element);
        if (Size() - m_handed >= kPiece)
            HandOn(kPiece);
        return more;
    }

    // Hands on the text printed and not yet handed on (the whole blocks of it unless all is
    // wanted).
    void HandOn(size_t multiple = 1)
    {
        const size_t length = (Size() - m_handed) / multiple * multiple;
        if (length == 0)
            return;
        m_writer.Hand(std::string(CStr() + m_handed, length));
        m_handed += length;
    }

private:
    PieceWriter &m_writer;
    size_t m_handed = 0;
};

} // namespace

bool PrintInPieces(const TiXmlDocument &document, bool byteOrderMark, PFile *file)
{
    if (!file)
        return false;
    PieceWriter writer(file);
    try {
        if (byteOrderMark)
            writer.Hand("\xEF\xBB\xBF");
        PiecePrinter printer(writer);
        document.Accept(&printer);
        printer.HandOn();
    } catch (const std::bad_alloc &) {
        writer.Finish();
        return false;
    }
    return writer.Finish();
}
