#include "base/codec/codeckeysscope.h"

CodecKeysScope::CodecKeysScope(const CodecKeys &keys) : m_keys(keys), m_previous(GetThreadCodecKeys())
{
    SetThreadCodecKeys(&m_keys);
}

CodecKeysScope::~CodecKeysScope()
{
    SetThreadCodecKeys(m_previous);
    WipeCodecKeys(m_keys);
}
