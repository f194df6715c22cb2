// The page's entry (index.html loads it as a module): the page around the game's program.
import { runPage } from "./run_page.js";

runPage({ program: "kvondaci" });
