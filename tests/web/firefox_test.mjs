// The page's main paths in Firefox (Debian's firefox-esr, headless, over WebDriver BiDi).
// Run by scripts/web.sh --test beside the Chromium tests.
import { engineChecks } from "./engine_checks.mjs";

engineChecks("firefox");
