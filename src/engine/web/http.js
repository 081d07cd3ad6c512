// The browser side of engine/HttpClientWeb.cpp: one fetch() per transfer, abortable, whose
// answer is handed to quoxle_http_done in memory the callee frees.
mergeInto(LibraryManager.library, {
  $QuoxleHttp: {transfers: {}},
  quoxle_http_start__deps: ['$QuoxleHttp'],
  quoxle_http_start: function(id, method, url, body, bodyLength, maxBodyBytes) {
    const controller = new AbortController();
    QuoxleHttp.transfers[id] = controller;
    const init = {method: UTF8ToString(method), signal: controller.signal, cache: 'no-store'};
    if (init.method === 'POST') {
      init.body = HEAPU8.slice(body, body + bodyLength);
      init.headers = {'Content-Type': 'application/x-www-form-urlencoded'};
    }
    const copy = (bytes) => {
      if (!bytes.length) return 0;
      const where = _malloc(bytes.length);
      HEAPU8.set(bytes, where);
      return where;
    };
    const finish = (status, bytes, error) => {
      if (QuoxleHttp.transfers[id] !== controller) return;
      delete QuoxleHttp.transfers[id];
      const text = new TextEncoder().encode(error);
      _quoxle_http_done(id, status, copy(bytes), bytes.length, copy(text), text.length);
    };
    fetch(UTF8ToString(url), init).then(async (response) => {
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes.length > maxBodyBytes) {
        finish(response.status, new Uint8Array(0), 'Answer larger than ' + maxBodyBytes + ' bytes');
        return;
      }
      const error = response.status >= 400 ?
          ('HTTP error ' + response.status + (response.statusText ? ' ' + response.statusText : '')) : '';
      finish(response.status, bytes, error);
    }).catch((reason) => {
      finish(0, new Uint8Array(0), String(reason && reason.message || reason || 'fetch failed'));
    });
  },
  quoxle_http_cancel__deps: ['$QuoxleHttp'],
  quoxle_http_cancel: function(id) {
    const controller = QuoxleHttp.transfers[id];
    delete QuoxleHttp.transfers[id];
    if (controller) controller.abort();
  },
});
