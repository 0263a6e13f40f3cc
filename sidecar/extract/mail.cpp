// E-mail messages: the headers that a person reads, then the body. Attachments are only named.
#include <gmime/gmime.h>

#include "base/scope.h"
#include "extract/layout.h"
#include "extract/readers.h"
#include "server/refusal.h"

namespace quelmor::service {
namespace {

template <typename T>
using Owned = Handle<T, g_object_unref>;
using OwnedText = Handle<char, g_free>;

std::string or_empty(const char* text) {
  return text ? text : "";
}

// "Name <address>" without the quotation marks that a header may put around the name.
std::string addresses(InternetAddressList* list) {
  std::string joined;
  for (int i = 0; list && i < internet_address_list_length(list); ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    const std::string name = or_empty(internet_address_get_name(address));
    if (i > 0) joined += ", ";
    if (INTERNET_ADDRESS_IS_GROUP(address)) {
      joined += name + ": " + addresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)));
    } else {
      const std::string mailbox =
          or_empty(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
      joined += name.empty() ? mailbox : name + " <" + mailbox + ">";
    }
  }
  return joined;
}

void add_field(std::string_view label, const std::string& value, Paragraphs& page) {
  if (!value.empty()) page.add(std::string(label) + ": " + decode_text(value));
}

void add_message(GMimeMessage* message, Paragraphs& page);

void add_text(GMimeObject* part, Paragraphs& page) {
  const OwnedText content(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
  const std::string body = decode_text(or_empty(content.get()));
  const bool is_html = g_mime_content_type_is_type(g_mime_object_get_content_type(part), "text", "html");
  page.add(is_html ? html_text(body) : body);
}

void add_part(GMimeObject* part, Paragraphs& page) {
  if (GMIME_IS_MULTIPART_ENCRYPTED(part)) throw refusal::password_protected();
  if (GMIME_IS_MULTIPART(part)) {
    // Alternatives say the same, the plainest first.
    const bool one_will_do =
        g_mime_content_type_is_type(g_mime_object_get_content_type(part), "multipart", "alternative");
    const size_t size_before = page.text().size();
    for (int i = 0; i < g_mime_multipart_get_count(GMIME_MULTIPART(part)); ++i) {
      add_part(g_mime_multipart_get_part(GMIME_MULTIPART(part), i), page);
      if (one_will_do && page.text().size() > size_before) break;
    }
  } else if (GMIME_IS_MESSAGE_PART(part)) {
    if (auto* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part))) add_message(inner, page);
  } else if (GMIME_IS_TEXT_PART(part) && !g_mime_part_is_attachment(GMIME_PART(part))) {
    add_text(part, page);
  } else if (GMIME_IS_PART(part)) {
    add_field("Attachment", or_empty(g_mime_part_get_filename(GMIME_PART(part))), page);
  }
}

void add_message(GMimeMessage* message, Paragraphs& page) {
  add_field("From", addresses(g_mime_message_get_from(message)), page);
  add_field("Reply-To", addresses(g_mime_message_get_reply_to(message)), page);
  add_field("To", addresses(g_mime_message_get_to(message)), page);
  add_field("Cc", addresses(g_mime_message_get_cc(message)), page);
  add_field("Bcc", addresses(g_mime_message_get_bcc(message)), page);
  add_field("Date", or_empty(g_mime_object_get_header(GMIME_OBJECT(message), "Date")), page);
  add_field("Subject", or_empty(g_mime_message_get_subject(message)), page);
  if (GMimeObject* body = g_mime_message_get_mime_part(message)) add_part(body, page);
}

}

Extracted read_mail(std::string_view bytes) {
  g_mime_init();
  if (bytes.starts_with("\uFEFF")) bytes.remove_prefix(3);
  const Owned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  const Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  const Owned<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) throw refusal::damaged();

  Paragraphs page;
  add_message(message.get(), page);
  return {"eml", {page.text()}};
}

}
