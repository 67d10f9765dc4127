// The public half of the key every release is signed with. It is compiled in, so what the
// program trusts cannot be changed by a file, a setting or the environment; the tests give
// the update jobs a key of their own instead.
#pragma once

#include "platform/signature_check.h"

SignaturePublicKey ReleasePublicKey();
