// E-mail messages: the headers that a person reads, then the body. Attachments are only named.
#include <gmime/gmime.h>

#include <optional>

#include "base/scope.h"
#include "extract/layout.h"
#include "extract/readers.h"
#include "server/refusal.h"

namespace quelmor::sidecar {
namespace {

// GMime's objects are reference counted while its strings are plain GLib allocations, so each kind
// needs its own release.
template <typename T>
using Owned = Handle<T, g_object_unref>;
using OwnedText = Handle<char, g_free>;

std::string or_empty(const char* text) {
  return text ? text : "";
}

// One "=?charset?B|Q?text?=" word of a header, decoded into the bytes of its charset.
struct EncodedWord {
  size_t begin = 0;
  size_t end = 0;
  std::string charset;
  std::string bytes;
};

// An underscore stands for a space and "=C3" for one byte, so "a=C3=BC_b" gives the UTF-8 bytes of
// "aü b". An "=" without two hex digits after it is kept as it is.
std::string decode_q(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      bytes += ' ';
    } else if (text[i] == '=' && i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) &&
               g_ascii_isxdigit(text[i + 2])) {
      bytes += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 + g_ascii_xdigit_value(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

std::string decode_b(std::string_view text) {
  gsize size = 0;
  // The copy gives GLib the terminating zero it needs. The size comes back separately, so zero
  // bytes in the result survive.
  const Handle<guchar, g_free> bytes(g_base64_decode(std::string(text).c_str(), &size));
  return {reinterpret_cast<const char*>(bytes.get()), size};
}

// Gives nothing for a malformed word, which the caller then leaves in the header as it stands. In
// "=?UTF-8?Q?Hi?=" the charset ends at 7, the encoding letter is at 8, the text runs from 10 to
// 12, and end is 14, just past the closing mark.
std::optional<EncodedWord> encoded_word_at(std::string_view value, size_t begin) {
  if (value.substr(begin, 2) != "=?") return std::nullopt;
  const size_t charset_end = value.find('?', begin + 2);
  // The bound covers both the encoding letter and the question mark after it, which are read by
  // index.
  if (charset_end == std::string_view::npos || charset_end + 2 >= value.size() ||
      value[charset_end + 2] != '?') {
    return std::nullopt;
  }
  const size_t text_begin = charset_end + 3;
  // The search starts after the question mark that opens the text. From one place earlier, a text
  // beginning with "=C3" would seem to close at once.
  const size_t text_end = value.find("?=", text_begin);
  if (text_end == std::string_view::npos) return std::nullopt;
  const std::string_view text = value.substr(text_begin, text_end - text_begin);
  if (text.find_first_of(" \t\r\n?") != std::string_view::npos) return std::nullopt;

  const char encoding = g_ascii_toupper(value[charset_end + 1]);
  if (encoding != 'B' && encoding != 'Q') return std::nullopt;
  std::string charset(value.substr(begin + 2, charset_end - begin - 2));
  charset = charset.substr(0, charset.find('*'));  // an RFC 2231 language tag
  return EncodedWord{begin, text_end + 2, std::move(charset),
                     encoding == 'B' ? decode_b(text) : decode_q(text)};
}

// The raw header with each run of neighbouring encoded words in one charset made into one word.
// GMime joins such a run before decoding it, so that a character split between two words comes out
// whole, but it stops at the padding that ends the first word's Base64: "=?UTF-8?B?SsO8cmdlbiA=?=
// =?UTF-8?B?TcO8bGxlcg==?=" would read as "Jürgen". Decoded here one word at a time and joined as
// bytes, the run keeps both its split characters and every word.
std::string joined_encoded_words(std::string_view raw) {
  std::string joined;
  // Everything in raw before this offset has been written to joined, so the text between runs is
  // copied over unchanged.
  size_t copied = 0;
  for (size_t at = raw.find("=?"); at != std::string_view::npos; at = raw.find("=?", at)) {
    std::optional<EncodedWord> run = encoded_word_at(raw, at);
    if (!run) {
      // Steps past the false start, or the search would find the same "=?" forever.
      at += 2;
      continue;
    }
    for (;;) {
      const size_t next = raw.find_first_not_of(" \t\r\n", run->end);
      if (next == std::string_view::npos) break;
      std::optional<EncodedWord> word = encoded_word_at(raw, next);
      // Bytes of two charsets can't share one word, so a change of charset ends the run; the
      // comparison ignores case. White space between joined words is dropped, while that after the
      // run stays in raw and is copied later.
      if (!word || g_ascii_strcasecmp(word->charset.c_str(), run->charset.c_str()) != 0) break;
      run->bytes += word->bytes;
      run->end = word->end;
    }
    // The joined word is written as Base64 even when its parts were in the Q encoding.
    const Handle<char, g_free> base64(
        g_base64_encode(reinterpret_cast<const guchar*>(run->bytes.data()), run->bytes.size()));
    joined.append(raw.substr(copied, run->begin - copied));
    joined += "=?" + run->charset + "?B?" + base64.get() + "?=";
    copied = at = run->end;
  }
  return joined.append(raw.substr(copied));
}

// The header's value on one line with its encoded words joined, or nothing when it is missing.
std::optional<std::string> raw_header(GMimeObject* object, const char* name) {
  GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
  if (!header) return std::nullopt;
  // Works from the raw value because the words can only be joined while still encoded. The header
  // belongs to the object; the unfolded copy is ours to free.
  const OwnedText unfolded(g_mime_utils_header_unfold(g_mime_header_get_raw_value(header)));
  return joined_encoded_words(unfolded.get());
}

std::string header_text(GMimeObject* object, const char* name) {
  const std::optional<std::string> raw = raw_header(object, name);
  if (!raw) return "";
  const OwnedText decoded(g_mime_utils_header_decode_text(nullptr, raw->c_str()));
  // g_strstrip trims in place and returns the same buffer, which decoded still owns; the returned
  // string is copied before that is freed.
  return g_strstrip(decoded.get());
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

std::string header_addresses(GMimeObject* object, const char* name) {
  const std::optional<std::string> raw = raw_header(object, name);
  if (!raw) return "";
  // The names are still encoded when the list is parsed, so a comma inside an encoded name can't
  // split the address in two.
  const Owned<InternetAddressList> list(internet_address_list_parse(nullptr, raw->c_str()));
  return addresses(list.get());
}

void add_field(std::string_view label, const std::string& value, Paragraphs& page) {
  // A missing header arrives as empty text and leaves no line on the page.
  if (!value.empty()) page.add(std::string(label) + ": " + decode_text(value));
}

// Declared ahead because a message can be a part of another: add_part and add_message call each
// other.
void add_message(GMimeMessage* message, Paragraphs& page);

void add_text(GMimeObject* part, Paragraphs& page) {
  const OwnedText content(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
  // Decoding comes before html_text, which reads its input as UTF-8.
  const std::string body = decode_text(or_empty(content.get()));
  const bool is_html = g_mime_content_type_is_type(g_mime_object_get_content_type(part), "text", "html");
  page.add(is_html ? html_text(body) : body);
}

// The narrower kinds are tested first: an encrypted multipart is also a multipart, and a text part
// is also a part. An encrypted part at any depth that is reached refuses the whole message. A text
// file sent as an attachment falls through to the last branch and is only named.
void add_part(GMimeObject* part, Paragraphs& page) {
  if (GMIME_IS_MULTIPART_ENCRYPTED(part)) throw refusal::password_protected();
  if (GMIME_IS_MULTIPART(part)) {
    // Alternatives say the same, the plainest first.
    const bool one_will_do =
        g_mime_content_type_is_type(g_mime_object_get_content_type(part), "multipart", "alternative");
    const size_t size_before = page.text().size();
    for (int i = 0; i < g_mime_multipart_get_count(GMIME_MULTIPART(part)); ++i) {
      add_part(g_mime_multipart_get_part(GMIME_MULTIPART(part), i), page);
      // Tests whether the page grew, not whether a part was seen, so an empty plain version gives
      // way to the HTML one after it.
      if (one_will_do && page.text().size() > size_before) break;
    }
  } else if (GMIME_IS_MESSAGE_PART(part)) {
    // A forwarded message is written in full, with its own headers and body, in the place where it
    // occurs.
    if (auto* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part))) add_message(inner, page);
  } else if (GMIME_IS_TEXT_PART(part) && !g_mime_part_is_attachment(GMIME_PART(part))) {
    add_text(part, page);
  } else if (GMIME_IS_PART(part)) {
    add_field("Attachment", or_empty(g_mime_part_get_filename(GMIME_PART(part))), page);
  }
}

void add_message(GMimeMessage* message, Paragraphs& page) {
  auto* object = GMIME_OBJECT(message);
  // The fields come out in this order, whatever their order in the message.
  for (const char* name : {"From", "Reply-To", "To", "Cc", "Bcc"})
    add_field(name, header_addresses(object, name), page);
  add_field("Date", or_empty(g_mime_object_get_header(object, "Date")), page);
  add_field("Subject", header_text(object, "Subject"), page);
  if (GMimeObject* body = g_mime_message_get_mime_part(message)) add_part(body, page);
}

}

Extracted read_mail(std::string_view bytes) {
  // Must run before any other GMime call.
  g_mime_init();
  // The byte order mark takes three bytes in UTF-8 and would otherwise stick to the name of the
  // first header.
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
