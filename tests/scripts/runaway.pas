// Runaway scripts end in an error, even inside try … except.
function Deep(n: Integer): Integer; begin Result := Deep(n + 1); end;
begin
  try
    WriteLn(Deep(0));
  except
    WriteLn('must not be caught');
  end;
// error: 2:10 Занадто глибока рекурсія
end.
