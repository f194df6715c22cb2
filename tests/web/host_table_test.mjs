// The host table (host_table.mjs) in Chromium; firefox_test.mjs and webkit_test.mjs run it in
// the other engines. And the hosts' examples in web/hosts/ give the policies of _headers, the
// one the table serves.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "./browser.mjs";
import { hostTable, publishedHeaders } from "./host_table.mjs";

test("nginx's and Apache's examples send the policies of web/hosts/_headers", () => {
  const headers = publishedHeaders();
  assert.match(headers["content-security-policy"], /script-src 'self' 'wasm-unsafe-eval'/);
  assert.match(headers["permissions-policy"], /gamepad=/);
  for (const example of ["nginx.conf", "apache.htaccess"]) {
    const text = readFileSync(new URL(`../../web/hosts/${example}`, import.meta.url), "utf8");
    for (const name of ["content-security-policy", "permissions-policy",
                        "access-control-allow-origin"]) {
      assert.ok(text.includes(`"${headers[name]}"`), `${example} lacks ${name}: ${headers[name]}`);
    }
  }
});

hostTable("chromium");
