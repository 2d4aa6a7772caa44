#pragma once
// Makes the codec calls of this thread use other keys for the scope's lifetime, leaving every
// other thread on the program's keys. The settings file, which may itself carry replacement keys,
// is read and written with the built-in keys this way. Scopes nest.
#include "base/codec/codeckeys.h"

class CodecKeysScope {
public:
    explicit CodecKeysScope(const CodecKeys &keys);
    ~CodecKeysScope();
    CodecKeysScope(const CodecKeysScope &) = delete;
    CodecKeysScope &operator=(const CodecKeysScope &) = delete;

private:
    CodecKeys m_keys;
    const CodecKeys *m_previous;
};
