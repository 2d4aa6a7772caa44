#pragma once
// Reads and writes the dashboard document (".mvx" files, streams inside skin-set archives and the
// viewer page's element in configuration files). Reading goes through the read-only XML back end
// and opens plain and enciphered files alike; every file written is enciphered. Passwords are
// stored as salted digests and asked for through the replaceable prompts.
#include <cstdint>

#include "base/text/pstring.h"
#include "base/xml/pxml.h"

class PFile;
class QuentObject;
class Quentboard;
class TiXmlElement;
class TiXmlNode;

enum QuentFileResult : int32_t {
    kQuentFileOk = 0,
    kQuentFileUnreadable = 1,
    kQuentFileStructure = 2,
    kQuentFileVersion = 3,
    kQuentFileTypeMismatch = 4,
    kQuentFileOpenPassword = 5,
    kQuentFileEditPassword = 6,
    kQuentFileUnknownType = 7,
    kQuentFileNoDashboard = 8,
};

// Objects nested deeper than this below the dashboard make a file unreadable (code 2): reading,
// drawing, copying and freeing all recurse.
constexpr int32_t kQuentMaxNesting = 64;

class QuentXmlFile {
public:
    QuentXmlFile() = default;
    virtual ~QuentXmlFile() = default;

    int32_t ReadFile(const PString &path, Quentboard *dashboard, bool askOpenPassword,
                     bool askEditPassword);
    int32_t ReadStream(PFile *file, Quentboard *dashboard, bool askOpenPassword, bool askEditPassword);
    int32_t ReadTree(PXml &xml, PXmlElement element, Quentboard *dashboard, bool askOpenPassword,
                     bool askEditPassword);
    int32_t ReadObject(PXml &xml, PXmlElement element, QuentObject *object);
    static QuentObject *CreateObject(int32_t typeCode);

    int32_t WriteFile(const PString &path, Quentboard *dashboard);
    int32_t WriteStream(PFile *file, Quentboard *dashboard);
    int32_t WriteTree(TiXmlNode *node, Quentboard *dashboard);
    void WriteObject(TiXmlNode *parent, QuentObject *object);

private:
    int32_t ReadDocument(PXml &xml, Quentboard *dashboard, bool askOpenPassword, bool askEditPassword);
    int32_t ReadObjectAt(PXml &xml, PXmlElement element, QuentObject *object, int32_t depth);
};
