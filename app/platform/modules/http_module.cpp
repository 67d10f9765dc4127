// The module of the HTTP client.
#include "platform/modules/module_entries.h"

HttpClient* TervaneMakeHttpClient() {
  return MakeCurlHttpClient().release();
}
