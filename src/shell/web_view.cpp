/*
 * Builds the web view from its storage, context and settings, and connects the signal handlers
 * that confine it. The handles made here drop their own references at the end, while the view
 * keeps the context and settings alive.
 */
#include "shell/web_view.h"

#include "shell/glib.h"
#include "shell/origin.h"

namespace quelmor::shell {
namespace {

Object<WebKitWebsiteDataManager> new_storage(const std::optional<fs::path>& data_folder) {
  if (!data_folder) return Object<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
  const fs::path folder = *data_folder / "webview";
  return Object<WebKitWebsiteDataManager>(webkit_website_data_manager_new(
      "base-data-directory", folder.c_str(), "base-cache-directory", folder.c_str(), nullptr));
}

Object<WebKitWebContext> new_context(WebKitWebsiteDataManager* storage) {
  Object<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(storage));
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  connect(context.get(), "download-started",
          [](WebKitDownload* download) { webkit_download_cancel(download); });

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  // A custom scheme has neither trait by itself. The first makes WebKit treat the page as secure
  // content, the second allows CORS requests to the scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  return context;
}

// A navigation must stay on the own origin, and a response must be of a type that WebKit can
// display. A request for a new window is neither, so it falls through to false.
bool is_allowed(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return is_own_address(view_of(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))));
  }
  return type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
         webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision));
}

}

WebKitWebView* new_web_view(const std::optional<fs::path>& data_folder, Control control) {
  const auto context = new_context(new_storage(data_folder).get());
  const Object<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "enable-page-cache", FALSE, nullptr));
  // The context can only be given at construction. The view comes back with a floating reference,
  // which the container that it is added to takes over.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "settings",
                                            settings.get(), "is-controlled-by-automation",
                                            gboolean{control == Control::WebDriver}, nullptr));

  // The security policy does not stop navigation.
  connect(
      view, "decide-policy", [](WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) -> gboolean {
        (is_allowed(decision, type) ? webkit_policy_decision_use : webkit_policy_decision_ignore)(decision);
        // True tells WebKit that the decision has been made, so its default handler does not
        // decide again.
        return true;
      });
  connect(view, "context-menu",
          [](WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*) -> gboolean { return true; });
  return view;
}

}
