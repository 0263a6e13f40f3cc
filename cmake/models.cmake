# The models that the detection service can run, from Hugging Face at a pinned revision, each file checked
# against its SHA-256. None of them is committed. As a script:
#   cmake -DMODELS="<name>..." -DDESTINATION=<folder> -P cmake/models.cmake
# leaves each in <folder>/<name>; the name "default" stands for the one that the bundle ships, and "all"
# for every one pinned. HF_ENDPOINT names another host than https://huggingface.co, and HF_TOKEN
# is sent where it is set; the proxy variables are honoured as by curl.

# The service prefers the first of these that it finds (sidecar/names/model_choice.h).
set(QUELMOR_NAME_MODELS distilbert-NER bert-base-NER)
list(GET QUELMOR_NAME_MODELS 0 QUELMOR_DEFAULT_NAME_MODEL)

set(MODEL_distilbert-NER dslim/distilbert-NER dfa2838a127384aabb82ed7719e16dab84c42a2a
    config.json 50c882556c3e52ce6112a5685c260030118f7a278261f4f3f0020dd9cf533957
    tokenizer_config.json 691492f0a7e19d8dbfe3faa984eb5cba80237c54b2d54cbd264d478d83dddb0d
    vocab.txt eeaa9875b23b04b4c54ef759d03db9d1ba1554838f8fb26c5d96fa551df93d02
    model.safetensors 235ecd699f650ca36513b122d11ce5a80339be1388f06c33c2278368b99914e1)
set(MODEL_bert-base-NER dslim/bert-base-NER d1a3e8f13f8c3566299d95fcfc9a8d2382a9affc
    config.json a5dc77a0d60dadf5645103017f3c7b8ece4ef1b450bc1ea68e17da1d3ae7e515
    tokenizer_config.json 4c052d60b505817149a29e88c5292d7779ddecfadbfc6208729e61403ec558ba
    vocab.txt eeaa9875b23b04b4c54ef759d03db9d1ba1554838f8fb26c5d96fa551df93d02
    model.safetensors b04492186cfb45a64908487a17a9f8d6ddec3a403ef39db5bca688f0fa702a34)

# Leaves the files pinned as MODEL_<name> in <destination>/<name>, fetching only those missing or changed.
function(quelmor_fetch_model name destination)
  if(NOT DEFINED MODEL_${name})
    message(FATAL_ERROR "No model is pinned as ${name}.")
  endif()
  set(pin ${MODEL_${name}})
  list(POP_FRONT pin repository revision)
  set(endpoint https://huggingface.co)
  if(DEFINED ENV{HF_ENDPOINT} AND NOT "$ENV{HF_ENDPOINT}" STREQUAL "")
    string(REGEX REPLACE "/+$" "" endpoint "$ENV{HF_ENDPOINT}")
  endif()
  set(headers "")
  if(DEFINED ENV{HF_TOKEN} AND NOT "$ENV{HF_TOKEN}" STREQUAL "")
    set(headers HTTPHEADER "Authorization: Bearer $ENV{HF_TOKEN}")
  endif()
  set(timeout 300)
  if(DEFINED ENV{HF_HUB_DOWNLOAD_TIMEOUT})
    set(timeout $ENV{HF_HUB_DOWNLOAD_TIMEOUT})
  endif()

  set(folder ${destination}/${name})
  file(MAKE_DIRECTORY ${folder})
  while(pin)
    list(POP_FRONT pin file hash)
    if(EXISTS ${folder}/${file})
      file(SHA256 ${folder}/${file} present)
      if(present STREQUAL hash)
        continue()
      endif()
    endif()
    message(STATUS "Fetching ${file} of ${repository}")
    # Into a scratch file first, so that a broken download never stands as the model.
    file(DOWNLOAD ${endpoint}/${repository}/resolve/${revision}/${file} ${folder}/${file}.partial
         INACTIVITY_TIMEOUT ${timeout} ${headers} STATUS status EXPECTED_HASH SHA256=${hash})
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      file(REMOVE ${folder}/${file}.partial)
      list(GET status 1 reason)
      message(FATAL_ERROR "${file} of ${repository} could not be fetched: ${reason}")
    endif()
    file(RENAME ${folder}/${file}.partial ${folder}/${file})
  endwhile()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  separate_arguments(MODELS)
  list(TRANSFORM MODELS REPLACE "^default$" ${QUELMOR_DEFAULT_NAME_MODEL})
  if("all" IN_LIST MODELS)
    set(MODELS ${QUELMOR_NAME_MODELS})
  endif()
  foreach(name IN LISTS MODELS)
    quelmor_fetch_model(${name} ${DESTINATION})
  endforeach()
endif()
