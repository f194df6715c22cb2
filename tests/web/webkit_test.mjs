// The page's main paths in WebKit (WebKitGTK's MiniBrowser under Xvfb, over WebDriver).
// Run by scripts/web.sh --test beside the Chromium tests.
import { engineChecks } from "./engine_checks.mjs";

engineChecks("webkit");
