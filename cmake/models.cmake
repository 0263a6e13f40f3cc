# The models that the detection service can run, from Hugging Face at a pinned revision, each file checked
# against its SHA-256. None of them is committed. As a script:
#   cmake -DMODELS="<name>..." -DDESTINATION=<folder> -P cmake/models.cmake
# leaves each in <folder>/<name>, with the pinned revision in its file "revision"; the name "default" stands
# for the named-entity model that the bundle ships and "all" for every named-entity model pinned, "embedder"
# for the embedding model that the bundle ships and "embedders" for every embedding model pinned. HF_ENDPOINT names another host than https://huggingface.co, and HF_TOKEN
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

# The embedding models; the service prefers the first of these that it finds (sidecar/meaning/model_embedder.h).
# The first reads fifty languages: a lawyer's folder often holds several, and a question finds the clause that
# answers it in another language (bench/retrieval_bench.cpp).
set(QUELMOR_EMBED_MODELS paraphrase-multilingual-MiniLM-L12-v2 all-MiniLM-L6-v2 multi-qa-MiniLM-L6-cos-v1
    e5-small-v2)
list(GET QUELMOR_EMBED_MODELS 0 QUELMOR_DEFAULT_EMBED_MODEL)

set(MODEL_multi-qa-MiniLM-L6-cos-v1 sentence-transformers/multi-qa-MiniLM-L6-cos-v1
    b207367332321f8e44f96e224ef15bc607f4dbf0
    config.json 953f9c0d463486b10a6871cc2fd59f223b2c70184f49815e7efbcab5d8908b41
    tokenizer_config.json 857c5db35e9664bd0ea1db3a5ee62c0ce86d79e3ec85861ca1680bd7aaff12f8
    vocab.txt 07eced375cec144d27c900241f3e339478dec958f92fddbc551f295c992038a3
    sentence_bert_config.json ec8e29d6dcb61b611b7d3fdd2982c4524e6ad985959fa7194eacfb655a8d0d51
    model.safetensors 7bec4fd9eba43073d5c5dcf1b79b0a3397608fa063e6f626d6f8fd70a81f2d8c)
set(MODEL_all-MiniLM-L6-v2 sentence-transformers/all-MiniLM-L6-v2 1110a243fdf4706b3f48f1d95db1a4f5529b4d41
    config.json 953f9c0d463486b10a6871cc2fd59f223b2c70184f49815e7efbcab5d8908b41
    tokenizer_config.json acb92769e8195aabd29b7b2137a9e6d6e25c476a4f15aa4355c233426c61576b
    vocab.txt 07eced375cec144d27c900241f3e339478dec958f92fddbc551f295c992038a3
    sentence_bert_config.json fc1993fde0a95c24ec6c022539d41cf6e2f7c9721e5415d6fb6897472a9cd4b7
    model.safetensors 53aa51172d142c89d9012cce15ae4d6cc0ca6895895114379cacb4fab128d9db)
set(MODEL_e5-small-v2 intfloat/e5-small-v2 ffb93f3bd4047442299a41ebb6fa998a38507c52
    config.json 5dfb0363cd0243be179c03bcaafd1542d0fbb95e8cbcf575fff3e229342adc2f
    tokenizer_config.json ae83fa6ca0333117ff12606020af925d648667ef70d92ff7f27d781ba0ca4544
    vocab.txt 07eced375cec144d27c900241f3e339478dec958f92fddbc551f295c992038a3
    sentence_bert_config.json 948201d8329907aae938fa62f9ceeed53f5694dacc2b87b9f3b78b37ee986529
    model.safetensors 45bfa60070649aae2244fbc9d508537779b93b6f353c17b0f95ceccb1c5116c1)
# Of fifty languages, with a SentencePiece vocabulary (tokenizer.json) in place of vocab.txt.
set(MODEL_paraphrase-multilingual-MiniLM-L12-v2 sentence-transformers/paraphrase-multilingual-MiniLM-L12-v2
    e8f8c211226b894fcb81acc59f3b34ba3efd5f42
    config.json 6300193cb75e01cf80c96decef7187dfb33094d97cc1490b7ead6ff134476e4e
    tokenizer.json 2c3387be76557bd40970cec13153b3bbf80407865484b209e655e5e4729076b8
    sentence_bert_config.json 70f4448f31320443fe3557cacea5abf2dcc4915dda8c80646bec9f3bb0aa5a1f
    model.safetensors eaa086f0ffee582aeb45b36e34cdd1fe2d6de2bef61f8a559a1bbc9bd955917b)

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
  # The embedding service names its vectors by it.
  file(WRITE ${folder}/revision "${revision}\n")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  separate_arguments(MODELS)
  list(TRANSFORM MODELS REPLACE "^default$" ${QUELMOR_DEFAULT_NAME_MODEL})
  list(TRANSFORM MODELS REPLACE "^embedder$" ${QUELMOR_DEFAULT_EMBED_MODEL})
  if("all" IN_LIST MODELS)
    list(REMOVE_ITEM MODELS all)
    list(APPEND MODELS ${QUELMOR_NAME_MODELS})
  endif()
  if("embedders" IN_LIST MODELS)
    list(REMOVE_ITEM MODELS embedders)
    list(APPEND MODELS ${QUELMOR_EMBED_MODELS})
  endif()
  foreach(name IN LISTS MODELS)
    quelmor_fetch_model(${name} ${DESTINATION})
  endforeach()
endif()
