#pragma once
// Screen and device services the game asks for: screen size, frame rate, screen sleep, web and
// store addresses, network reachability. The hosts fill them in; headless runs record requests.
#include <string>
#include <vector>

namespace ph::screen {

int width();   // pixels
int height();  // pixels
void setSize(int w, int h);  // the hosts, when the window or the --screen size changes

int targetFrameRate();
void setTargetFrameRate(int fps);
bool sleepAllowed();
void setSleepAllowed(bool allowed);

// Opens a web or store address in the platform's browser. The window host installs the opener;
// without one (headless runs) the address is only logged and recorded.
void openUrl(const std::string& url);
void setUrlOpener(void (*opener)(const std::string& url));
const std::vector<std::string>& openedUrls();

// Whether the network can be reached; headless runs are online unless told otherwise.
bool networkReachable();
void setNetworkReachable(bool reachable);

void reset();  // back to the defaults (tests)

}  // namespace ph::screen
