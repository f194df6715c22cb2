// The page's main paths in Firefox (Debian's firefox-esr, headless, over WebDriver BiDi).
// Run by scripts/web.sh --test beside the Chromium tests; and the host table in it.
import { engineChecks } from "./engine_checks.mjs";
import { hostTable } from "./host_table.mjs";

engineChecks("firefox");
hostTable("firefox");
