// The page's main paths in WebKit (WebKitGTK's MiniBrowser under Xvfb, over WebDriver).
// Run by scripts/web.sh --test beside the Chromium tests; and the host table in it.
import { engineChecks } from "./engine_checks.mjs";
import { hostTable } from "./host_table.mjs";

engineChecks("webkit");
hostTable("webkit");
