// The host table (host_table.mjs) in Chromium; firefox_test.mjs and webkit_test.mjs run it in
// the other engines.
import { hostTable } from "./host_table.mjs";

hostTable("chromium");
