// The module of the sound server's captures.
#include "platform/modules/module_entries.h"

AudioLoopback<float>* TervaneMakeFloatLoopback(const char* client_name) {
  return CreatePulseFloatLoopback(client_name).release();
}

AudioLoopback<std::int16_t>* TervaneMakePcmLoopback(const char* client_name) {
  return CreatePulsePcmLoopback(client_name).release();
}
